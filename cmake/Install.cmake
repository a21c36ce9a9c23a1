# `cmake --install` lays the game out as a system expects it (bin/quillbrook, the assets in
# share/quillbrook, a menu entry and an icon); `make package` turns that layout into a .deb.
install(TARGETS quillbrook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${QB_INSTALL_ASSETS_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillbrook.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quillbrook.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbrook)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D battle game: a squad of heroes against waves of enemies")
set(CPACK_PACKAGE_CONTACT "Quillbrook developers <quillbrook@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the binary links (GLFW, GLES, EGL, OpenAL, the C++ runtime) become the
# package's dependencies, read from the binary itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Mesa's drivers are loaded at run time, so no link dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri")
include(CPack)
