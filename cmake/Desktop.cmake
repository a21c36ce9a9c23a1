# Desktop backend: GLFW window, OpenGL ES 3.0 renderer over EGL, OpenAL audio.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QB_GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(QB_GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(QB_EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(QB_OPENAL REQUIRED IMPORTED_TARGET openal)

file(GLOB QB_DESKTOP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/backends/gles/*.cpp
  ${CMAKE_SOURCE_DIR}/src/backends/desktop/*.cpp
  ${CMAKE_SOURCE_DIR}/src/backends/openal/*.cpp)
add_library(qb_desktop STATIC ${QB_DESKTOP_SOURCES})
target_link_libraries(qb_desktop PUBLIC qb_platform qb_posix PkgConfig::QB_GLFW PkgConfig::QB_GLES PkgConfig::QB_EGL
  PkgConfig::QB_OPENAL ${CMAKE_DL_LIBS})
