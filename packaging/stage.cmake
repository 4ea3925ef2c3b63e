# Run by CPack after it has installed the files into its staging folder and before it makes
# the Debian package: the manual page gzipped as Debian wants it (-9n: the best compression,
# no name or time stamp, so that two builds give the same bytes), and the package's own
# changelog and copyright file in its documentation folder.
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
