# End-to-end tests, included from tests/CMakeLists.txt. Append new tests below.

# On screen: needs the desktop backend and a virtual display (the script skips without xvfb-run).
if(TARGET qb_desktop)
  add_executable(png_probe ${CMAKE_CURRENT_LIST_DIR}/PngProbe.cpp)
  add_test(NAME e2e.screenshot
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.sh $<TARGET_FILE:quillbrook> $<TARGET_FILE:png_probe>
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/e2e-screenshots)
  set_tests_properties(e2e.screenshot PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
