# Installing the game the way Linux desktop games are: the binary in bin/, its data in
# share/neatly/ (authored assets and the built sprites, sounds and hint pictures), a desktop
# entry, icons in the hicolor sizes rendered from packaging/neatly.svg, and AppStream metainfo.
# The installed binary finds its data relative to itself (app/install_paths.cpp).
# `cpack -G DEB` in the build folder makes a .deb of the same.
include(GNUInstallDirs)

set(NEATLY_APP_ID "com.neatlygames.neatly")
set(NEATLY_ICON_SVG "${CMAKE_SOURCE_DIR}/packaging/neatly.svg")
set(NEATLY_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
set(NEATLY_ICON_SIZES 32 48 64 128 256 512)

set(NEATLY_ICON_FILES "")
foreach(size ${NEATLY_ICON_SIZES})
  set(png "${NEATLY_ICON_DIR}/${size}/${NEATLY_APP_ID}.png")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${NEATLY_ICON_DIR}/${size}"
    COMMAND "${NEATLY_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}.part" "${NEATLY_ICON_SVG}"
    COMMAND ${CMAKE_COMMAND} -E rename "${png}.part" "${png}"
    DEPENDS "${NEATLY_ICON_SVG}"
    VERBATIM)
  list(APPEND NEATLY_ICON_FILES "${png}")
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
add_custom_target(neatly_icons ALL DEPENDS ${NEATLY_ICON_FILES})
install(FILES "${NEATLY_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${NEATLY_APP_ID}.svg")

install(TARGETS neatly RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
set(NEATLY_INSTALL_DATA "${CMAKE_INSTALL_DATADIR}/neatly")
install(DIRECTORY "${NEATLY_ASSET_DIR}/scenes" "${NEATLY_ASSET_DIR}/Resources"
                  "${NEATLY_ASSET_DIR}/fonts"
        DESTINATION "${NEATLY_INSTALL_DATA}/assets")
install(DIRECTORY "${NEATLY_GENERATED_DIR}/"
        DESTINATION "${NEATLY_INSTALL_DATA}/generated"
        PATTERN "*.part" EXCLUDE
        PATTERN "sound-sources" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${NEATLY_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${NEATLY_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

set(CPACK_PACKAGE_NAME "neatly")
set(CPACK_PACKAGE_VENDOR "Neatly Games")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A casual tidy-up puzzle game")
set(CPACK_PACKAGE_CONTACT "Neatly Games <support@neatlygames.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# The shared libraries the binary links are read off it by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
