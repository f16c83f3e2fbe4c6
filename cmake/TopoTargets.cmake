# One warning list and one set of code-generation flags for every target of the project.
add_library(topo_flags INTERFACE)
target_compile_options(topo_flags INTERFACE
  -Wall -Wextra -Wpedantic
  # Results must not depend on whether the compiler fuses multiply and add.
  -ffp-contract=off
  $<$<BOOL:${TOPO_WERROR}>:-Werror>)
if(TOPO_SANITIZE)
  # GCC leaves float-cast-overflow (an out-of-range double converted to an integer) out of
  # "undefined": it is named on its own.
  target_compile_options(topo_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(topo_flags INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# topo_library(name SOURCES... [LIBS ...]): the static library of one subsystem; its folder is its
# public include directory.
function(topo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC topo_flags ${ARG_LIBS})
endfunction()

# topo_test(name SOURCES... [LIBS ...]): one GoogleTest executable, registered with CTest. The
# shared main sets up the offscreen application, the pt-BR locale and a private settings folder.
function(topo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE topo_test_main ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
