# Installs the manual page and the guide beside the program, and describes the Debian package that
# `cpack -G DEB` (or plain `cpack`) makes in the build folder.
install(FILES ${PROJECT_SOURCE_DIR}/man/tarnvell.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The guide to writing definition files and the example files go to share/doc/tarnvell.
install(FILES ${PROJECT_SOURCE_DIR}/docs/format.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/sample.def ${PROJECT_SOURCE_DIR}/examples/clike.def
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnvell)
set(CPACK_PACKAGE_VERSION 1.00)
set(CPACK_PACKAGE_VENDOR "Tarnvell developers")
set(CPACK_PACKAGE_CONTACT "Tarnvell developers <developers@tarnvell.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tarnvell.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checker and viewer of definition files")
# The long description, one line of the control file per line here.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tarnvell reads a definition file, which describes the lexical conventions,"
  "variables, keyword statements and key events of a programming language for"
  "tools that work on program text. It stops at the first fault with a report"
  "that names the line, gives the message and quotes the offending text. A sound"
  "file is listed (its string settings and variables), and each keyword"
  "statement is drawn as a small tree, one page per key press.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The manual page gzipped, the changelog and the copyright file, made in CPack's staging folder
# (packaging/stage.cmake), so that a plain install stays as it is.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/stage.cmake)
set(CPACK_TARNVELL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
if(TARNVELL_STATIC)
  message(STATUS "TARNVELL_STATIC is on: a Debian package of a statically linked program is "
                  "refused by lintian; configure with -DTARNVELL_STATIC=OFF to package it")
endif()
# The architecture is left to CPack, which asks dpkg for the build machine's own.
if(NOT TARNVELL_SANITIZE)
  # Depends: is worked out by dpkg-shlibdeps (dpkg-dev) from the shared libraries the program
  # links (none when it is linked statically; libc, libstdc++ and libutf8proc otherwise).
  # packaging/stage.cmake refuses to make the package without it, and
  # packaging/check_depends.cmake removes a dynamic program's package that came out without
  # a Depends: line, since it would install and then not start.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_TARNVELL_NEEDS_SHLIBDEPS ON)
  if(NOT TARNVELL_STATIC AND NOT TARNVELL_THREAD_SANITIZE)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/check_depends.cmake)
  endif()
endif()

include(CPack)
