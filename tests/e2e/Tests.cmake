# End-to-end checks of the real executable: the bot repeats itself, one level played through the
# control protocol pays what it scores, exit statuses, and an installed copy runs from anywhere.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_test(NAME e2e.AutoplayRepeatsWithTheSameSeed
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/autoplay_repeats.sh $<TARGET_FILE:quillbrook>)
add_test(NAME e2e.ExitStatus COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/exit_status.sh $<TARGET_FILE:quillbrook>)
add_test(NAME e2e.InstalledCopyRunsFromAnywhere
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR})
add_test(NAME e2e.ControlPlaysOneLevel
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/control_level.py $<TARGET_FILE:quillbrook>)
# Rewarded videos through the protocol: a tripled result, an upgrade paid by a video, kills paid twice.
add_test(NAME e2e.ControlRewardsPay
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/control_rewards.py $<TARGET_FILE:quillbrook>)

# The balance report over a few short runs: page and CSV written and in agreement, also for two data sets.
add_test(NAME e2e.BalanceReportPageAndCsvAgree
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/balance_report.py $<TARGET_FILE:quillbrook>
                 ${CMAKE_SOURCE_DIR})

# On screen: needs the desktop backend and a virtual display (the script skips without xvfb-run).
# The game in a window, start clicked through the window's pointer path, menu and fight pictures
# checked and kept in build/<preset>/e2e-screenshots/.
if(TARGET qb_desktop)
  add_executable(png_probe ${CMAKE_CURRENT_LIST_DIR}/PngProbe.cpp)
  # A fight's sound mixed by OpenAL into a wave file and measured: level, clipping, the energy
  # above the clips' band, the channels' difference; the bot's lines are the same with it.
  add_executable(wave_probe ${CMAKE_CURRENT_LIST_DIR}/WaveProbe.cpp)
  target_link_libraries(wave_probe PRIVATE qb_platform)
  target_include_directories(wave_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  add_test(NAME e2e.FightSound
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fight_sound.sh $<TARGET_FILE:quillbrook> $<TARGET_FILE:wave_probe>
            ${CMAKE_BINARY_DIR}/e2e-sound)
  add_test(NAME e2e.screenshot
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.sh $<TARGET_FILE:quillbrook> $<TARGET_FILE:png_probe>
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/e2e-screenshots)
  # Leak checks stay on everywhere else. Here the Mesa driver leaves one small block from a
  # library it has already unloaded at exit, which no suppression can name.
  set_tests_properties(e2e.screenshot PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  # The renderer started in two halves draws every first frame as one made ready up front.
  add_executable(renderer_start_test ${CMAKE_CURRENT_LIST_DIR}/RendererStartTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RendererTestScene.cpp)
  target_link_libraries(renderer_start_test PRIVATE qb_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(renderer_start_test PRIVATE QB_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
  add_test(NAME e2e.RendererStart
    COMMAND sh -c "command -v xvfb-run >/dev/null || exit 77; exec xvfb-run -a -s '-screen 0 1080x1920x24' \"$0\""
            $<TARGET_FILE:renderer_start_test>)
  set_tests_properties(e2e.RendererStart PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# Damaged scene, template and animation files, each refused with status 3 naming file, object and field.
add_test(NAME e2e.DamagedSceneDataNamesTheFile
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/scene_mutants.py $<TARGET_FILE:quillbrook>
                 ${CMAKE_SOURCE_DIR}/assets)

# Offline earnings, the reminder schedule, the rating prompt and quitting through the protocol.
if(Python3_Interpreter_FOUND)
  add_test(NAME e2e.OfflineEarningsRemindersAndRating
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/offline_dialogs.py $<TARGET_FILE:quillbrook>)
endif()

# The longest checks start first, so a run on few cores does not end waiting on one of them (the
# unit test suites' costs are their numbers of tests).
set_tests_properties(e2e.BalanceReportPageAndCsvAgree PROPERTIES COST 200)
set_tests_properties(e2e.DamagedSceneDataNamesTheFile e2e.OfflineEarningsRemindersAndRating PROPERTIES COST 100)
if(TARGET qb_desktop)
  set_tests_properties(e2e.screenshot PROPERTIES COST 1000)
  set_tests_properties(e2e.FightSound PROPERTIES COST 100)
endif()
