# Read by cpack (CPACK_PROJECT_CONFIG_FILE): adds to Depends the packages of the libraries that the
# program and its modules (photo tags, SVG) link, as dpkg-shlibdeps finds them for the files as built.
# CPack's own run of dpkg-shlibdeps comes with ldconfig calls in postinst and postrm for any shared
# object under usr/lib, and a postrm leaves the package in dpkg's "rc" state after `apt remove`;
# a module is opened by its path, never through the linker's cache, so nothing needs ldconfig.
# QYC_PACKED_BINARIES and QYC_SHLIBDEPS_DIR come from the file that includes this one.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(MAKE_DIRECTORY "${QYC_SHLIBDEPS_DIR}/debian")
file(WRITE "${QYC_SHLIBDEPS_DIR}/debian/control" "") # dpkg-shlibdeps wants one, and reads none of it
list(TRANSFORM QYC_PACKED_BINARIES PREPEND "-e" OUTPUT_VARIABLE qyc_binaries)
execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -O ${qyc_binaries}
                WORKING_DIRECTORY "${QYC_SHLIBDEPS_DIR}" OUTPUT_VARIABLE qyc_out ERROR_VARIABLE qyc_err
                RESULT_VARIABLE qyc_status)
if(NOT qyc_status EQUAL 0 OR NOT qyc_out MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${QYC_PACKED_BINARIES}: ${qyc_err}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
