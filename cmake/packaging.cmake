# What `cmake --install` puts in place, and the Debian package made of it
# (`cpack`, run by scripts/package): the program, its entry in the desktop's
# application menu, its icon (the mark of the logo, drawn from SVG at every
# size) and its listing for software centres. The stand-in service and the
# tests stay in the build folder.

# The date of this version's release, for the software centres' listing.
set(QYC_RELEASE_DATE 2026-12-16)

install(FILES dist/qingyouce.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(dist/com.qingyouce.qingyouce.metainfo.xml ${PROJECT_BINARY_DIR}/dist/com.qingyouce.qingyouce.metainfo.xml
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dist/com.qingyouce.qingyouce.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The entry names the program the way the prefix it lands in calls for,
# known only at install time (`--prefix` may name another than the build's).
install(CODE "set(QYC_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
set(QYC_BINARY_DIR \"${PROJECT_BINARY_DIR}\")
set(QYC_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(QYC_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT dist/install_desktop_entry.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qingyouce)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "青柚册")
set(QYC_PACKAGE_MAINTAINER "青柚册" CACHE STRING "The package's Maintainer field (name <address>)")
set(CPACK_PACKAGE_CONTACT "${QYC_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photography studio manager: shoots, clients' picks, delivery, bookings")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "photography studio manager: shoots, clients' picks, delivery, bookings
 The desktop program of 青柚册, in which a photographer runs the business
 from one window: shoots and their photos in the cloud store, the client's
 picks, finals and delivery, portfolios and packages, the showcase page,
 the booking calendar, income and storage, and batch tools for photo folders.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # qingyouce_<version>_<arch>.deb
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the program links, by dpkg-shlibdeps; then what it loads by
# name when first needed (the spreadsheet writer, the keyring's client) and
# the font it sets, which no link shows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxlsxwriter${QYC_XLSXWRITER_SOVERSION}, libsecret-1-0, fonts-noto-cjk")
# Qt's own dialogs and menus in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# `cpack` builds nothing itself: scripts/package builds the program alone
# first, not the stand-in service or the tests that `all` holds.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
