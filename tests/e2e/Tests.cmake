# End-to-end checks of the real executable: the bot repeats itself, and one level played through
# the control protocol pays what it scores.
find_package(Python3 COMPONENTS Interpreter)

add_test(NAME e2e.AutoplayRepeatsWithTheSameSeed
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/autoplay_repeats.sh $<TARGET_FILE:quillbrook>)
if(Python3_Interpreter_FOUND)
  add_test(NAME e2e.ControlPlaysOneLevel
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/control_level.py $<TARGET_FILE:quillbrook>)
endif()
