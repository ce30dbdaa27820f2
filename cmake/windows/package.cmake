# The Windows zip (included by the top CMakeLists.txt when WIN32, in place of
# package/): zentar-VERSION-win64.zip with both programs, the three data
# files, README.txt and the licence, both with CR LF line ends. The window's
# icon is the one that the native build drew (ZENTAR_NATIVE_BUILD).
set(icon_header generated/zentar/window_icon.h)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${icon_header}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZENTAR_NATIVE_BUILD}/${icon_header} ${CMAKE_BINARY_DIR}/${icon_header}
  DEPENDS ${ZENTAR_NATIVE_BUILD}/${icon_header}
  COMMENT "Taking the window's icon from the native build")
add_custom_target(zentar_window_icon DEPENDS ${CMAKE_BINARY_DIR}/${icon_header})
add_dependencies(zentar zentar_window_icon)

# The programs start in dos/platform/win32_main.c, with their arguments in UTF-8.
foreach(program zentar zentar-view)
  target_link_options(${program} PRIVATE -municode)
endforeach()

set(zip_dir ${CMAKE_BINARY_DIR}/zip/zentar-${PROJECT_VERSION}-win64)
set(ZENTAR_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/../zentar-${PROJECT_VERSION}-win64.zip)
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/README.txt ${CMAKE_BINARY_DIR}/zip/README.lf @ONLY)
add_custom_command(OUTPUT ${ZENTAR_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_dir} ${ZENTAR_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zentar> $<TARGET_FILE:zentar-view>
          ${CMAKE_BINARY_DIR}/data/FONTLOW.DAT ${CMAKE_BINARY_DIR}/data/PALETTE.DAT
          ${CMAKE_BINARY_DIR}/data/ZENTAR.3D ${zip_dir}
  COMMAND sed "s/$/\\r/" ${CMAKE_BINARY_DIR}/zip/README.lf > ${zip_dir}/README.txt
  COMMAND sed "s/$/\\r/" ${CMAKE_SOURCE_DIR}/LICENSE > ${zip_dir}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_dir} zip -q -X -9 ${ZENTAR_WINDOWS_ZIP}
          zentar.exe zentar-view.exe FONTLOW.DAT PALETTE.DAT ZENTAR.3D README.txt LICENSE.txt
  DEPENDS zentar zentar-view zentar_data ${CMAKE_BINARY_DIR}/zip/README.lf ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing zentar-${PROJECT_VERSION}-win64.zip"
  VERBATIM)
add_custom_target(zentar_windows_zip ALL DEPENDS ${ZENTAR_WINDOWS_ZIP})
