# Run by CPack on its staging directory before the package is made: every
# manual page compressed with gzip -9n, as Debian policy asks.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man*/*.[0-9]")
foreach(page ${pages})
  execute_process(COMMAND gzip -9 -n -f ${page} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed: ${status}")
  endif()
endforeach()
