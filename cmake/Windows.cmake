# What the Windows build has of its own: FLTK's copies of libpng, libjpeg and zlib as the image
# libraries, the program's resources (icon, version, manifest), and the two packages (target
# windows_packages): quorvex-VERSION-windows-x86_64.zip and the installer quorvex-VERSION-setup.exe.
# QUORVEX_WINDOWS_PREFIX holds the cross-built FLTK and GLEW (scripts/windows_build.sh makes it).

set(QUORVEX_WINDOWS_PREFIX "" CACHE PATH "Where the cross-built FLTK and GLEW are installed")
if(NOT IS_DIRECTORY "${QUORVEX_WINDOWS_PREFIX}")
  message(FATAL_ERROR "QUORVEX_WINDOWS_PREFIX (${QUORVEX_WINDOWS_PREFIX}) is not a folder: "
                      "scripts/windows_build.sh builds FLTK and GLEW for Windows there")
endif()
set(FLTK_CONFIG "${QUORVEX_WINDOWS_PREFIX}/bin/fltk-config" CACHE FILEPATH "fltk-config of the FLTK to build with")

# FLTK links its own libpng, libjpeg and zlib, with prefixed symbols that their headers under FL/images
# name; the program uses the same copies, found by CMake's own modules through these hints.
set(fltk_images "${QUORVEX_WINDOWS_PREFIX}/include/FL/images")
set(ZLIB_INCLUDE_DIR "${fltk_images}" CACHE PATH "")
set(ZLIB_LIBRARY "${QUORVEX_WINDOWS_PREFIX}/lib/libfltk_z.a" CACHE FILEPATH "")
set(PNG_PNG_INCLUDE_DIR "${fltk_images}" CACHE PATH "")
set(PNG_LIBRARY "${QUORVEX_WINDOWS_PREFIX}/lib/libfltk_png.a" CACHE FILEPATH "")
set(JPEG_INCLUDE_DIR "${fltk_images}" CACHE PATH "")
set(JPEG_LIBRARY "${QUORVEX_WINDOWS_PREFIX}/lib/libfltk_jpeg.a" CACHE FILEPATH "")
# GLEW's own CMake package file makes GLEW::GLEW, linked statically (GLEW_STATIC).
set(GLEW_USE_STATIC_LIBS ON)

set(windows_sources ${CMAKE_SOURCE_DIR}/packaging/windows)
set(windows_generated ${CMAKE_BINARY_DIR}/generated/windows)

# The manifest: per-monitor DPI awareness, UTF-8 as the process code page; the tests run with it too.
set(QUORVEX_MANIFEST ${windows_generated}/quorvex.exe.manifest)
configure_file(${windows_sources}/quorvex.exe.manifest.in ${QUORVEX_MANIFEST} @ONLY)
configure_file(${windows_sources}/manifest.rc.in ${windows_generated}/manifest.rc @ONLY)
function(quorvex_windows_manifest target)
  target_sources(${target} PRIVATE ${windows_generated}/manifest.rc)
endfunction()

# The program: its icon, made from the same PNG images as the Linux package's icons, and version as
# resources; then the packages, from one staged folder: quorvex.exe (stripped), Shaders, Textures,
# licences, README.txt.
function(quorvex_windows_program program icon_pngs)
  # The program's copyright line, as the Debian package's copyright file has it.
  file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/copyright copyright REGEX "^Copyright: " LIMIT_COUNT 1)
  string(REGEX REPLACE "^Copyright: " "Copyright " QUORVEX_COPYRIGHT "${copyright}")
  set(QUORVEX_ICON ${windows_generated}/quorvex.ico)
  find_program(ICOTOOL icotool REQUIRED)
  add_custom_command(OUTPUT ${QUORVEX_ICON}
    COMMAND ${ICOTOOL} --create --output=${QUORVEX_ICON} ${icon_pngs}
    DEPENDS ${icon_pngs}
    COMMENT "Making the Windows icon from packaging/icons"
    VERBATIM)
  configure_file(${windows_sources}/quorvex.rc.in ${windows_generated}/quorvex.rc @ONLY)
  set_source_files_properties(${windows_generated}/quorvex.rc PROPERTIES OBJECT_DEPENDS ${QUORVEX_ICON})
  target_sources(${program} PRIVATE ${windows_generated}/quorvex.rc)
  quorvex_windows_manifest(${program})

  set(name quorvex-${PROJECT_VERSION})
  set(stage ${CMAKE_BINARY_DIR}/windows-stage/${name})
  set(zip ${CMAKE_BINARY_DIR}/${name}-windows-x86_64.zip)
  set(setup ${CMAKE_BINARY_DIR}/${name}-setup.exe)
  file(GLOB shaders CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Shaders/*.vert ${CMAKE_SOURCE_DIR}/Shaders/*.frag)
  file(GLOB textures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Textures/Textures/*)
  file(GLOB licences CONFIGURE_DEPENDS ${QUORVEX_WINDOWS_PREFIX}/licences/*.txt)
  configure_file(${windows_sources}/README.txt ${windows_generated}/README.txt @ONLY NEWLINE_STYLE CRLF)
  find_program(MAKENSIS makensis REQUIRED)
  add_custom_command(OUTPUT ${zip} ${setup}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/Shaders ${stage}/Textures ${stage}/licences
    COMMAND ${CMAKE_STRIP} -o ${stage}/quorvex.exe $<TARGET_FILE:${program}>
    COMMAND ${CMAKE_COMMAND} -E copy ${shaders} ${stage}/Shaders
    COMMAND ${CMAKE_COMMAND} -E copy ${textures} ${stage}/Textures
    COMMAND ${CMAKE_COMMAND} -E copy ${licences} ${stage}/licences
    COMMAND ${CMAKE_COMMAND} -E copy ${windows_generated}/README.txt ${stage}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/windows-stage
            ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
    COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${stage} -DICON=${QUORVEX_ICON}
            -DOUTFILE=${setup} "-DCOPYRIGHT=${QUORVEX_COPYRIGHT}" ${windows_sources}/quorvex.nsi
    DEPENDS ${program} ${shaders} ${textures} ${licences} ${windows_generated}/README.txt ${QUORVEX_ICON}
            ${windows_sources}/quorvex.nsi
    COMMENT "Packing ${name}-windows-x86_64.zip and ${name}-setup.exe"
    VERBATIM)
  add_custom_target(windows_packages ALL DEPENDS ${zip} ${setup})
endfunction()
