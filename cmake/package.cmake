# `cpack -G DEB` in a build tree makes vimo-vimo_<version>_<arch>.deb from the
# install rules, its dependencies computed from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vimo-vimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vimo-vimo team")
set(CPACK_PACKAGE_CONTACT "The Vimo-vimo team <team@vimovimo.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop time tracker with break reminders")
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vimo-vimo tracks work sessions to the second and pauses by itself while the
user is away, while the screen is locked and while the computer sleeps. It
keeps everything in a local SQLite file, shows today's progress, a project
board and statistics, and reminds the user to rest their eyes or follow a
Pomodoro cycle.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private libraries are found through the program's run path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bundle/lib)
# Played at run time through plugins the binaries do not link.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
# The goal notification says it with an emoji; without a colour emoji font the
# desktop draws a box of hex digits in its place.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vimovimo.app/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian wants a copyright file and, for a native package, a changelog.
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vimo-vimo)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/data/debian/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog)
add_custom_target(vimo_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vimo-vimo)
include(CPack)
