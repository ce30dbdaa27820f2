# Writes the program's --help to OUT: cmake -DPROGRAM=... -DOUT=... -P help_text.cmake
# (EMULATOR, when given, runs a program built for another machine).
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --help OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
