# Run by CPack after it has installed the files into its staging folder and before it makes
# the Debian package: the manual page gzipped as Debian wants it (-9n: the best compression,
# no name or time stamp, so that two builds give the same bytes), and the package's own
# changelog and copyright file in its documentation folder.
# The package's Depends: comes from dpkg-shlibdeps; without it CPack would only say that the
# package has no dependencies, and make one that installs and cannot start.
if(CPACK_TARNVELL_NEEDS_SHLIBDEPS)
  cmake_policy(SET CMP0109 NEW)  # a program must be executable to be found
  find_program(shlibdeps dpkg-shlibdeps)
  if(NOT shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps is not installed, so the package's Depends: cannot be "
            "worked out; install dpkg-dev (setup/install.sh build does) and run cpack again")
  endif()
endif()
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE pages "${stage}/*")
list(FILTER pages INCLUDE REGEX "/man/man1/tarnvell\\.1$")
if(NOT pages)
  message(FATAL_ERROR "no manual page under ${stage}")
endif()
list(GET pages 0 page)
get_filename_component(share "${page}" DIRECTORY)
get_filename_component(share "${share}/../.." ABSOLUTE)
set(doc "${share}/doc/tarnvell")

# gzip_to(SOURCE TARGET): TARGET is SOURCE compressed with gzip -9n, its mode 0644.
function(gzip_to source target)
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${source}")
  endif()
  file(CHMOD "${target}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

gzip_to("${page}" "${page}.gz")
file(REMOVE "${page}")
file(MAKE_DIRECTORY "${doc}")
gzip_to("${CPACK_TARNVELL_PACKAGING_DIR}/changelog" "${doc}/changelog.gz")
file(COPY_FILE "${CPACK_TARNVELL_PACKAGING_DIR}/copyright" "${doc}/copyright")
file(CHMOD "${doc}/copyright" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
