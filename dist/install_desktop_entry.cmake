# Run by `cmake --install`: writes the desktop entry with the path the program
# is installed to, known only now (`--prefix` may name another prefix than the
# build's), so the menu starts it even from a prefix off the PATH. The QYC_*
# variables come from the install rules.
set(program "${CMAKE_INSTALL_PREFIX}/${QYC_BINDIR}/qingyouce")
if(program MATCHES "[\"`$\\\\%]")
  # Characters the entry's Exec key would need escaped twice over: the name alone, found on the PATH.
  set(QYC_EXEC "qingyouce")
else()
  set(QYC_EXEC "\"${program}\"")
endif()
configure_file("${QYC_SOURCE_DIR}/dist/qingyouce.desktop.in" "${QYC_BINARY_DIR}/dist/qingyouce.desktop" @ONLY)
file(INSTALL "${QYC_BINARY_DIR}/dist/qingyouce.desktop"
     DESTINATION "${CMAKE_INSTALL_PREFIX}/${QYC_DATADIR}/applications")
