# Run by CPack on its staging directory before the packages are made (one
# folder per component under it): every manual page compressed with
# gzip -9n, as Debian policy asks.
file(GLOB_RECURSE files "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(page ${files})
  if(NOT page MATCHES "/share/man/man[0-9]/[^/]+\\.[0-9]$")
    continue()
  endif()
  execute_process(COMMAND gzip -9 -n -f ${page} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed: ${status}")
  endif()
endforeach()
