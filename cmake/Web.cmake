# Browser build (emscripten): the page's module (WebGL2, OpenAL, IndexedDB storage), the headless
# game and a few of the unit tests for node. Configured by scripts/build-web.
set(QB_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page and its files are written")

# Header-only packages are reached through a folder of links: adding the system include folder
# itself would hide emscripten's own libc headers.
set(QB_STAGING_INCLUDE ${CMAKE_BINARY_DIR}/staging-include)
get_target_property(QB_JSON_INCLUDE nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
list(GET QB_JSON_INCLUDE 0 QB_SYSTEM_INCLUDE)
file(MAKE_DIRECTORY ${QB_STAGING_INCLUDE})
foreach(package nlohmann stb)
  if(NOT EXISTS ${QB_STAGING_INCLUDE}/${package})
    file(CREATE_LINK ${QB_SYSTEM_INCLUDE}/${package} ${QB_STAGING_INCLUDE}/${package} SYMBOLIC)
  endif()
endforeach()
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${QB_STAGING_INCLUDE})
target_include_directories(qb_platform SYSTEM PUBLIC ${QB_STAGING_INCLUDE})

# The synthesiser makes the menu tune when the page's sound starts, on the page's one thread: it
# is built for speed rather than size.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/audio/Synth.cpp PROPERTIES COMPILE_OPTIONS -O2)

# Node runs the headless game on the real files of the machine. These programs only test and
# make things, so their link spends little time optimising (-O1 after the build's own level).
set(QB_NODE_LINK -O1 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sTOTAL_STACK=1048576)
target_link_options(quillbrook PRIVATE ${QB_NODE_LINK})

# Only what the game loads, with the font cut to the glyphs it bakes.
set(QB_WEB_ASSETS ${CMAKE_BINARY_DIR}/web-assets)
file(GLOB_RECURSE QB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${QB_WEB_ASSETS}/.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-assets ${CMAKE_SOURCE_DIR}/assets ${QB_WEB_ASSETS}
  COMMAND ${CMAKE_COMMAND} -E touch ${QB_WEB_ASSETS}/.stamp
  DEPENDS ${QB_ASSET_FILES} ${CMAKE_SOURCE_DIR}/scripts/web-assets ${CMAKE_SOURCE_DIR}/scripts/font-subset
  COMMENT "Web assets: copying what the game loads, cutting the font")
# One data file for the page, and its index (the page puts the files into the module's folder).
set(QB_WEB_ASSET_INDEX ${CMAKE_BINARY_DIR}/web-assets-index.json)
add_custom_command(
  OUTPUT ${QB_WEB_OUT}/quillbrook.data ${QB_WEB_ASSET_INDEX}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QB_WEB_OUT}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-pack ${QB_WEB_ASSETS} ${QB_WEB_OUT}/quillbrook.data ${QB_WEB_ASSET_INDEX}
  DEPENDS ${QB_WEB_ASSETS}/.stamp ${CMAKE_SOURCE_DIR}/scripts/web-pack
  COMMENT "Web assets: packing them into one data file")
add_custom_target(qb_web_assets DEPENDS ${QB_WEB_ASSETS}/.stamp ${QB_WEB_OUT}/quillbrook.data)

# The web backend: canvas, storage and page services, with the GLES renderer and OpenAL audio
# shared with the desktop.
file(GLOB QB_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backends/web/*.cpp)
add_library(qb_web STATIC ${QB_WEB_SOURCES} ${CMAKE_SOURCE_DIR}/src/backends/gles/GlesRenderer.cpp
  ${CMAKE_SOURCE_DIR}/src/backends/gles/GlesProgram.cpp ${CMAKE_SOURCE_DIR}/src/backends/openal/OpenAlAudioDevice.cpp)
target_link_libraries(qb_web PUBLIC qb_platform)

# The renderer draws with WebGL2's core alone, so no extension is switched on at start.
add_executable(quillbrook_web src/main/WebMain.cpp src/main/WebGame.cpp src/main/FrameRenderer.cpp)
target_link_libraries(quillbrook_web PRIVATE qb_app qb_web)
add_dependencies(quillbrook_web qb_web_assets)
set_target_properties(quillbrook_web PROPERTIES OUTPUT_NAME quillbrook RUNTIME_OUTPUT_DIRECTORY ${QB_WEB_OUT})
target_link_options(quillbrook_web PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sALLOW_MEMORY_GROWTH=1
  -sTOTAL_STACK=1048576 -lopenal -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_qb_control','_qb_button_rect','_qb_stats']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','UTF8ToString']"
  # Smaller on the wire, the same game: emscripten's small allocator (3 KB less code than the
  # default one); the glue reads only the settings the page hands it (page/page.js), decodes text
  # with the browser's TextDecoder alone, and has no queue for full-screen and pointer-lock
  # requests, which the game never makes.
  -sMALLOC=emmalloc
  "-sINCOMING_MODULE_JS_API=['canvas','arguments','print','printErr','preInit','instantiateWasm','onAbort']"
  -sTEXTDECODER=2 -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0)
# Once emscripten has dropped what nothing reaches, its optimiser finds more to take out: one more
# round over the finished code is 2 KB less over the wire. The glue emscripten writes keeps its
# long names; mangled, it is a fifth smaller on the wire.
find_program(QB_WASM_OPT wasm-opt REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(QB_PAGE_WASM ${QB_WEB_OUT}/quillbrook.wasm)
add_custom_command(TARGET quillbrook_web POST_BUILD
  COMMAND ${QB_WASM_OPT} --enable-exception-handling --enable-mutable-globals --zero-filled-memory -Oz
    ${QB_PAGE_WASM} -o ${QB_PAGE_WASM}
  COMMAND node ${CMAKE_SOURCE_DIR}/scripts/web-minify $<TARGET_FILE:quillbrook_web>
  COMMENT "Web page: optimising the module's code once more, minifying its glue")

# Home-screen icons drawn from the game's sprites by a small tool run under node.
add_executable(qb_make_icons src/backends/web/tools/MakeIcons.cpp)
target_link_libraries(qb_make_icons PRIVATE qb_platform)
target_link_options(qb_make_icons PRIVATE ${QB_NODE_LINK})
add_custom_command(
  OUTPUT ${QB_WEB_OUT}/icon-32.png ${QB_WEB_OUT}/icon-192.png ${QB_WEB_OUT}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QB_WEB_OUT}
  COMMAND node --no-experimental-fetch $<TARGET_FILE:qb_make_icons> ${QB_WEB_OUT} 32 192 512
  DEPENDS qb_make_icons
  COMMENT "Web page: icons from the game's sprites")
add_custom_target(qb_web_icons DEPENDS ${QB_WEB_OUT}/icon-32.png ${QB_WEB_OUT}/icon-192.png ${QB_WEB_OUT}/icon-512.png)
add_dependencies(quillbrook_web qb_web_icons)

# The page around the module: loading bar, messages, manifest, icons, service worker, all
# compressed beside the originals. `quillbrook_page` is what `make web` builds.
file(GLOB QB_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backends/web/page/*)
add_custom_command(
  OUTPUT ${QB_WEB_OUT}/sw.js
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-page ${CMAKE_SOURCE_DIR}/src/backends/web/page ${QB_WEB_OUT}
    ${QB_WEB_ASSET_INDEX}
  DEPENDS quillbrook_web qb_web_icons qb_web_assets ${QB_WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/scripts/web-page
    ${QB_WEB_OUT}/icon-192.png $<TARGET_FILE:quillbrook_web> ${QB_WEB_ASSET_INDEX}
  COMMENT "Web page: manifest, service worker, compressed copies")
add_custom_target(quillbrook_page ALL DEPENDS ${QB_WEB_OUT}/sw.js)

# A few unit tests under node: the store, numbers as text (the field codec's), the control
# session, sound descriptions, input scripts, web addresses, and the scene loader's refusals (its
# errors are caught by type through several layers, in a module built without RTTI).
set(QB_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for this target")
if(EXISTS ${QB_GTEST_SOURCE}/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(GLOB QB_WEB_TEST_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/platform/store/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/backends/headless/ControlSessionTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/audio/SoundDescriptionTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/main/InputScriptTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/scene/SceneLoaderTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/backends/web/*Test.cpp)
  # Killing a saving child needs fork(), and a second game on the folder a second process; the
  # browser has neither (its file locks always succeed).
  list(FILTER QB_WEB_TEST_SOURCES EXCLUDE REGEX "/(StoreKill|DataFolderLock)[A-Za-z]*\\.cpp$")
  add_executable(quillbrook_web_tests ${QB_WEB_TEST_SOURCES})
  target_link_libraries(quillbrook_web_tests PRIVATE qb_app qb_web gtest gtest_main)
  target_include_directories(quillbrook_web_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(quillbrook_web_tests PRIVATE
    QB_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets" QB_TEST_SCENES_DIR="${CMAKE_SOURCE_DIR}/tests/scenes")
  target_link_options(quillbrook_web_tests PRIVATE ${QB_NODE_LINK})
  # The test files and GoogleTest itself need no optimising (the code under test keeps the
  # build's): at -O0 they build in a fraction of the time.
  target_compile_options(quillbrook_web_tests PRIVATE -O0)
  target_compile_options(gtest PRIVATE -O0)
  target_compile_options(gtest_main PRIVATE -O0)
endif()
