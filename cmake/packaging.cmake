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
set(QYC_PACKAGE_MAINTAINER_NAME "青柚册" CACHE STRING "The name in the package's Maintainer field")
set(QYC_PACKAGE_MAINTAINER_ADDRESS "packages@qingyouce.com" CACHE STRING
    "The address in the package's Maintainer field and its changelog")
set(QYC_PACKAGE_MAINTAINER "${QYC_PACKAGE_MAINTAINER_NAME} <${QYC_PACKAGE_MAINTAINER_ADDRESS}>")
set(CPACK_PACKAGE_CONTACT "${QYC_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QYC_PACKAGE_MAINTAINER}")
# CPack writes the control file's Description itself: the summary as its first line, then this text
# indented a space. Given already in control form, it came out with the summary twice.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photography studio manager: shoots, clients' picks, delivery, bookings")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The desktop program of 青柚册, in which a photographer runs the business
from one window: shoots and their photos in the cloud store, the client's
picks, finals and delivery, portfolios and packages, the showcase page, the
booking calendar, income and storage, and batch tools for photo folders.")
# Debian's machine-readable copyright, the changelog of this version and the manual page. The
# package is native (made here from the project's own tree, version without a Debian revision), so
# its changelog is changelog.gz, the name Debian gives a native package's.
execute_process(COMMAND date -u -R -d "${QYC_RELEASE_DATE} 00:00" OUTPUT_VARIABLE QYC_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(dist/copyright.in ${PROJECT_BINARY_DIR}/dist/copyright @ONLY)
foreach(page changelog qingyouce.1)
  configure_file(dist/${page}.in ${PROJECT_BINARY_DIR}/dist/${page} @ONLY)
  # -n: no name or time in the header, so the same text gives the same bytes.
  execute_process(COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/dist/${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/dist/copyright ${PROJECT_BINARY_DIR}/dist/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_BINARY_DIR}/dist/qingyouce.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # qingyouce_<version>_<arch>.deb
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# What the program loads by name when first needed (the spreadsheet writer, the keyring's client,
# the sealing of the sign-in, the QR encoder)
# and the font it sets, which no link shows; then, at cpack time, the libraries the program and its
# module link (cmake/package_depends.cmake, in place of CPack's own SHLIBDEPS).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libxlsxwriter${QYC_XLSXWRITER_SOVERSION}, libsecret-1-0, libsodium23, libqrencode4, fonts-noto-cjk")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake
     CONTENT "set(QYC_PACKED_BINARIES \"$<TARGET_FILE:qingyouce>;$<TARGET_FILE:qingyouce_exiv2>;$<TARGET_FILE:qingyouce_svg>\")
set(QYC_SHLIBDEPS_DIR \"${PROJECT_BINARY_DIR}/shlibdeps\")
include(\"${PROJECT_SOURCE_DIR}/cmake/package_depends.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
# Qt's own dialogs and menus in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# `cpack` builds nothing itself: scripts/package builds the program alone
# first, not the stand-in service or the tests that `all` holds.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
