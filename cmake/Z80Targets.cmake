# Helpers shared by every directory of the tree.

# z80_library(<name> [EXCLUDE file...] [SUBDIRS dir...] [DEPENDS target...])
# One library target per directory: a static library of the directory's
# sources, or an INTERFACE target while the directory has none yet. Headers
# are included by their path from the top of the tree ("linker/driver/x.h").
function(z80_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;SUBDIRS;DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(sub ${ARG_SUBDIRS})
    file(GLOB more CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.c)
    list(APPEND sources ${more})
  endforeach()
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# z80_tool_library(<target> OUTPUT_NAME <name> [PREFIX p] [SUFFIX s]
#                  SOURCES ... LIBS ...)
# A shared library that a host loads (dlopen). Only the extern "C" exports
# are visible; static cores are linked in whole.
function(z80_tool_library target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;PREFIX;SUFFIX" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  # An empty PREFIX "" is a value too, which cmake_parse_arguments drops.
  if("PREFIX" IN_LIST ARGN)
    set_target_properties(${target} PROPERTIES PREFIX "${ARG_PREFIX}")
  endif()
  if("SUFFIX" IN_LIST ARGN)
    set_target_properties(${target} PROPERTIES SUFFIX "${ARG_SUFFIX}")
  endif()
endfunction()

# z80_unit_test(<name> SOURCES ... LIBS ...)
# A GoogleTest program in <build>/tests, registered with CTest test by test.
function(z80_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# z80_script_test(<name> COMMAND ... [LABELS label...])
# An end-to-end test: runs a script with the build directory's programs.
# Its CTest labels are "e2e" unless LABELS names others, so that one label
# selects every run of the real programs (the sanitizer build runs them).
function(z80_script_test name)
  cmake_parse_arguments(ARG "" "" "COMMAND;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS e2e)
  endif()
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "Z80_BUILD=${CMAKE_BINARY_DIR};Z80_SOURCE=${PROJECT_SOURCE_DIR}"
    SKIP_RETURN_CODE 77
    LABELS "${ARG_LABELS}")
endfunction()

# Adds every child directory of the current one that has a CMakeLists.txt.
function(z80_add_child_directories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Link-time optimisation, in optimised GCC builds only: a few deliverables
# are optimised across the files of the libraries they are made of, while
# every other program (the tests, the benchmarks) links the plain libraries
# with an ordinary, fast link.
function(z80_uses_link_time_optimisation result)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# z80_link_time_optimised_copy(<name> <library>...)
# A static library <name> of the libraries' sources compiled to the
# compiler's own code only (-flto), one archive so that calls between the
# libraries in both directions resolve; it links what the libraries link
# outside the group. Without link-time optimisation <name> stands for the
# libraries themselves.
function(z80_link_time_optimised_copy name)
  z80_uses_link_time_optimisation(lto)
  if(NOT lto)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  set(sources)
  set(outside)
  foreach(library ${ARGN})
    get_target_property(more ${library} SOURCES)
    list(APPEND sources ${more})
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(link ${links})
      if(link AND NOT link IN_LIST ARGN)
        list(APPEND outside ${link})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES outside)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -flto=4)
  target_link_libraries(${name} PUBLIC ${outside})
endfunction()

# z80_link_time_optimised(<target>)
# Optimises a program or shared library across the objects of the
# link-time optimised copies it links, with at most four jobs.
function(z80_link_time_optimised target)
  z80_uses_link_time_optimisation(lto)
  if(lto)
    target_link_options(${target} PRIVATE -flto=4)
  endif()
endfunction()

# z80_static_run_time(<program>): the C++ run time and boost linked into the
# program, so that only the C library is loaded when it starts. A program
# that many small runs start (the linker) saves most of its start-up so:
# the dynamic loader's work. Not under the sanitizers, whose run time must
# be shared, nor where boost's archives are not installed.
function(z80_static_run_time program)
  if(Z80_SANITIZE OR NOT Z80_BOOST_FILESYSTEM_ARCHIVE OR NOT Z80_BOOST_SYSTEM_ARCHIVE)
    return()
  endif()
  set_target_properties(${program} PROPERTIES Z80_STATIC_RUN_TIME ON)
  target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
  # Only the parts of the run time the program calls: a smaller image to map
  # and fault in at every start.
  target_link_options(${program} PRIVATE "LINKER:--gc-sections")
  # The run time's thousands of relative relocations packed into a bitmap:
  # the dynamic loader applies them in a fraction of the instructions.
  include(CheckLinkerFlag)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" Z80_LINKER_PACKS_RELOCS)
  if(Z80_LINKER_PACKS_RELOCS)
    target_link_options(${program} PRIVATE "LINKER:-z,pack-relative-relocs")
  endif()
endfunction()

