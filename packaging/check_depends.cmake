# Run by CPack after it has made the Debian package of a dynamically linked program: a package
# whose control file has no Depends: would install and then not start where its shared
# libraries are missing, so it is removed and the packaging fails.
foreach(package ${CPACK_PACKAGE_FILES})
  execute_process(COMMAND dpkg-deb -f "${package}" Depends OUTPUT_VARIABLE depends
                  RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed OR depends STREQUAL "")
    file(REMOVE "${package}")
    message(FATAL_ERROR "${package} came out without a Depends: line, so it was removed: "
            "the program links shared libraries that it must name")
  endif()
endforeach()
