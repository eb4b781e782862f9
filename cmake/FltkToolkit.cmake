# Finds FLTK 1.3 or 1.4 through the fltk-config its development package installs, and makes the
# imported target Fltk::Fltk with every include directory, definition and library that fltk-config names.
# CMake's own FindFLTK is not used: it keeps only the first include directory (Debian's FLTK 1.4 is built
# with Cairo, and FL/Fl.H includes <cairo.h> from another one) and insists on fluid, which we never run.
# Sets FLTK_VERSION (e.g. 1.4.4) and FLTK_API_VERSION (e.g. 1.4).

find_program(FLTK_CONFIG NAMES fltk-config DOC "fltk-config of the FLTK to build with")
if(NOT FLTK_CONFIG)
  message(FATAL_ERROR "fltk-config not found: install FLTK's development package "
                      "(libfltk1.4-dev or libfltk1.3-dev; scripts/setup.sh does), or set FLTK_CONFIG")
endif()

function(fltk_config out)
  execute_process(COMMAND ${FLTK_CONFIG} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${FLTK_CONFIG} ${ARGN} failed (${status})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

fltk_config(FLTK_VERSION --version)
fltk_config(FLTK_API_VERSION --api-version)
if(FLTK_API_VERSION VERSION_LESS 1.3)
  message(FATAL_ERROR "FLTK ${FLTK_VERSION} is too old: the program builds with FLTK 1.3 or 1.4")
endif()
fltk_config(fltk_cxxflags --use-gl --use-images --cxxflags)
fltk_config(fltk_ldflags --use-gl --use-images --ldflags)

# NOTE: FLTK 1.4's fltk-config names -I/usr/include among Cairo's directories; a system directory given
# with -I comes before the compiler's own C++ headers and breaks their #include_next, so those are dropped.
# So are directories that do not exist (1.3 names Cairo's even where its headers are not installed).
set(fltk_include_dirs)
set(fltk_definitions)
set(fltk_options)
separate_arguments(fltk_cxxflags UNIX_COMMAND "${fltk_cxxflags}")
foreach(flag IN LISTS fltk_cxxflags)
  if(flag MATCHES "^-I(.+)$")
    set(dir "${CMAKE_MATCH_1}")
    if(IS_DIRECTORY "${dir}" AND NOT dir IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES
       AND NOT dir STREQUAL "/usr/include" AND NOT dir IN_LIST fltk_include_dirs)
      list(APPEND fltk_include_dirs "${dir}")
    endif()
  elseif(flag MATCHES "^-D(.+)$")
    list(APPEND fltk_definitions "${CMAKE_MATCH_1}")
  elseif(NOT flag STREQUAL "")
    list(APPEND fltk_options "${flag}")
  endif()
endforeach()

set(fltk_libraries)
set(fltk_link_dirs)
separate_arguments(fltk_ldflags UNIX_COMMAND "${fltk_ldflags}")
foreach(flag IN LISTS fltk_ldflags)
  if(flag MATCHES "^-L(.+)$")
    list(APPEND fltk_link_dirs "${CMAKE_MATCH_1}")
  elseif(flag MATCHES "^-l(.+)$")
    list(APPEND fltk_libraries "${CMAKE_MATCH_1}")
  elseif(NOT flag STREQUAL "")
    list(APPEND fltk_libraries "${flag}")
  endif()
endforeach()

# The FL headers themselves, wherever fltk-config's directories put them.
find_path(FLTK_INCLUDE_DIR FL/Fl.H HINTS ${fltk_include_dirs})
if(NOT FLTK_INCLUDE_DIR)
  message(FATAL_ERROR "FLTK ${FLTK_VERSION}: FL/Fl.H not found (is FLTK's development package complete?)")
endif()

add_library(Fltk::Fltk INTERFACE IMPORTED)
set_target_properties(Fltk::Fltk PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${fltk_include_dirs}"
  INTERFACE_COMPILE_DEFINITIONS "${fltk_definitions}"
  INTERFACE_COMPILE_OPTIONS "${fltk_options}"
  INTERFACE_LINK_DIRECTORIES "${fltk_link_dirs}"
  INTERFACE_LINK_LIBRARIES "${fltk_libraries}")
message(STATUS "FLTK ${FLTK_VERSION} (${FLTK_CONFIG})")
