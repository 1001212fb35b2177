# Run by `cmake --install` (and by `cpack`, which installs under /usr): writes
# the desktop entry. A program in a folder of every user's PATH is started by
# name; anywhere else (`--prefix ~/.local`, /opt/...) by the path it was
# installed to, known only now, so the menu starts it from a prefix off the
# PATH too. The QYC_* variables come from the install rules.
set(program "${CMAKE_INSTALL_PREFIX}/${QYC_BINDIR}/qingyouce")
cmake_path(NORMAL_PATH program)
cmake_path(GET program PARENT_PATH program_dir)
if(program_dir STREQUAL "/usr/bin" OR program_dir STREQUAL "/usr/local/bin" OR program MATCHES "[\"`$\\\\%]")
  # (A path with characters the entry's Exec key would need escaped twice over
  # is left to the PATH as well.)
  set(QYC_EXEC "qingyouce")
else()
  set(QYC_EXEC "\"${program}\"")
endif()
configure_file("${QYC_SOURCE_DIR}/dist/qingyouce.desktop.in" "${QYC_BINARY_DIR}/dist/qingyouce.desktop" @ONLY)
file(INSTALL "${QYC_BINARY_DIR}/dist/qingyouce.desktop"
     DESTINATION "${CMAKE_INSTALL_PREFIX}/${QYC_DATADIR}/applications")
