# The Windows zip (included by the top CMakeLists.txt when WIN32, in place of
# package/): zentar-VERSION-win64.zip with both programs, the three data
# files, the window's console font, README.txt, the licence and the font's
# notice, the texts with CR LF line ends. The window's
# icon is the one that the native build drew (ZENTAR_NATIVE_BUILD).
set(icon_header generated/zentar/window_icon.h)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${icon_header}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZENTAR_NATIVE_BUILD}/${icon_header} ${CMAKE_BINARY_DIR}/${icon_header}
  DEPENDS ${ZENTAR_NATIVE_BUILD}/${icon_header}
  COMMENT "Taking the window's icon from the native build")
add_custom_target(zentar_window_icon DEPENDS ${CMAKE_BINARY_DIR}/${icon_header})
add_dependencies(zentar zentar_window_icon)

# The programs start in dos/platform/win32_main.c, with their arguments in
# UTF-8.
foreach(program zentar zentar-view)
  target_link_options(${program} PRIVATE -municode)
endforeach()

# The icon, the version, the manifest and the data files with the console
# font in each program's resources.
enable_language(RC)
set(ZENTAR_ICO ${CMAKE_BINARY_DIR}/zentar.ico)
set(icon_pngs "")
foreach(size 16 32 48 256)
  list(APPEND icon_pngs ${ZENTAR_NATIVE_BUILD}/package/icons/${size}x${size}/apps/net.zentar.Zentar.png)
endforeach()
add_custom_command(OUTPUT ${ZENTAR_ICO}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/cmake/windows/make_ico.py ${ZENTAR_ICO} ${icon_pngs}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/windows/make_ico.py ${icon_pngs}
  COMMENT "Packing the programs' icon")
add_custom_target(zentar_ico DEPENDS ${ZENTAR_ICO})
foreach(program zentar zentar-view)
  set(ZENTAR_RC_PROGRAM ${program})
  if(program STREQUAL "zentar")
    set(ZENTAR_RC_DESCRIPTION "ZENTAR-NET Application")
  else()
    set(ZENTAR_RC_DESCRIPTION "ZENTAR-NET object viewer")
  endif()
  set(ZENTAR_MANIFEST ${CMAKE_BINARY_DIR}/${program}.manifest)
  set(ZENTAR_RC_DATA ${CMAKE_BINARY_DIR}/data)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/zentar.manifest.in ${ZENTAR_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/zentar.rc.in ${CMAKE_BINARY_DIR}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/${program}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${program}.rc TARGET_DIRECTORY ${program}
    PROPERTIES OBJECT_DEPENDS "${ZENTAR_ICO};${ZENTAR_MANIFEST};${ZENTAR_RC_DATA}/FONTLOW.DAT;${ZENTAR_RC_DATA}/PALETTE.DAT;${ZENTAR_RC_DATA}/ZENTAR.3D;${ZENTAR_RC_DATA}/CONSOLE.PSF")
  add_dependencies(${program} zentar_ico zentar_data zentar_console_font)
endforeach()

# The window's console font: Debian's, as the Linux window reads it.
set(ZENTAR_CONSOLE_FONT_GZ /usr/share/consolefonts/Lat15-VGA16.psf.gz CACHE FILEPATH
  "The console font that the Windows zip ships (console-setup-linux)")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/CONSOLE.PSF
  COMMAND gzip -dc ${ZENTAR_CONSOLE_FONT_GZ} > ${CMAKE_BINARY_DIR}/data/CONSOLE.PSF
  DEPENDS ${ZENTAR_CONSOLE_FONT_GZ}
  COMMENT "Taking the console font CONSOLE.PSF")
add_custom_target(zentar_console_font ALL DEPENDS ${CMAKE_BINARY_DIR}/data/CONSOLE.PSF)

set(zip_dir ${CMAKE_BINARY_DIR}/zip/zentar-${PROJECT_VERSION}-win64)
set(ZENTAR_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/../zentar-${PROJECT_VERSION}-win64.zip)
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/README.txt ${CMAKE_BINARY_DIR}/zip/README.lf @ONLY)
add_custom_command(OUTPUT ${ZENTAR_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_dir} ${ZENTAR_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zentar> $<TARGET_FILE:zentar-view>
          ${CMAKE_BINARY_DIR}/data/FONTLOW.DAT ${CMAKE_BINARY_DIR}/data/PALETTE.DAT
          ${CMAKE_BINARY_DIR}/data/ZENTAR.3D ${CMAKE_BINARY_DIR}/data/CONSOLE.PSF ${zip_dir}
  COMMAND sed "s/$/\\r/" ${CMAKE_BINARY_DIR}/zip/README.lf > ${zip_dir}/README.txt
  COMMAND sed "s/$/\\r/" ${CMAKE_SOURCE_DIR}/LICENSE > ${zip_dir}/LICENSE.txt
  COMMAND sed "s/$/\\r/" ${CMAKE_SOURCE_DIR}/cmake/windows/CONSOLE-FONT.txt > ${zip_dir}/CONSOLE-FONT.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_dir} zip -q -X -9 ${ZENTAR_WINDOWS_ZIP}
          zentar.exe zentar-view.exe FONTLOW.DAT PALETTE.DAT ZENTAR.3D CONSOLE.PSF README.txt
          LICENSE.txt CONSOLE-FONT.txt
  DEPENDS zentar zentar-view zentar_data ${CMAKE_BINARY_DIR}/data/CONSOLE.PSF
          ${CMAKE_BINARY_DIR}/zip/README.lf ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/cmake/windows/CONSOLE-FONT.txt
  COMMENT "Packing zentar-${PROJECT_VERSION}-win64.zip"
  VERBATIM)
add_custom_target(zentar_windows_zip ALL DEPENDS ${ZENTAR_WINDOWS_ZIP})
