# The libFuzzer build: a second configuration of the whole source tree with
# clang, in <build>/fuzz-engine, built only on request (target fuzz_targets).
# It exists only where clang links a -fsanitize=fuzzer program; elsewhere the
# replay tests still run every kept input.

find_program(Z80_FUZZ_CLANG NAMES clang clang-16 clang-15 clang-14)
find_program(Z80_FUZZ_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)

set(probe_dir ${CMAKE_BINARY_DIR}/fuzz-probe)
set(fuzz_engine_works FALSE)
if(Z80_FUZZ_CLANG AND Z80_FUZZ_CLANGXX)
  file(MAKE_DIRECTORY ${probe_dir})
  file(WRITE ${probe_dir}/probe.cpp
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
  execute_process(
    COMMAND ${Z80_FUZZ_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe_dir}/probe.cpp
            -o ${probe_dir}/probe
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(fuzz_engine_works TRUE)
  endif()
endif()

if(NOT fuzz_engine_works)
  message(STATUS "Fuzz targets: clang with -fsanitize=fuzzer not usable; only the replay tests are built")
  add_custom_target(fuzz_targets
    COMMAND ${CMAKE_COMMAND} -E echo "fuzz targets need clang and libFuzzer (clang, libclang-rt-dev)"
    COMMAND ${CMAKE_COMMAND} -E false)
  add_custom_target(fuzz_run DEPENDS fuzz_targets)
  return()
endif()
message(STATUS "Fuzz targets: ${Z80_FUZZ_CLANGXX}")

include(ExternalProject)
set(engine_dir ${CMAKE_BINARY_DIR}/fuzz-engine)
# -O1 without NDEBUG: fast enough per input, and the assertions stay on.
ExternalProject_Add(fuzz_engine
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${engine_dir}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_CACHE_ARGS
    -DCMAKE_C_COMPILER:FILEPATH=${Z80_FUZZ_CLANG}
    -DCMAKE_CXX_COMPILER:FILEPATH=${Z80_FUZZ_CLANGXX}
    -DCMAKE_BUILD_TYPE:STRING=RelWithDebInfo
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO:STRING=-O1 -g"
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO:STRING=-O1 -g"
    -DCMAKE_C_FLAGS:STRING=-fsanitize=fuzzer-no-link
    -DCMAKE_CXX_FLAGS:STRING=-fsanitize=fuzzer-no-link
    -DZ80_SANITIZE:BOOL=ON
    -DZ80_FUZZ_ENGINE:BOOL=ON
    -DZ80_WARNINGS_AS_ERRORS:BOOL=${Z80_WARNINGS_AS_ERRORS}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${engine_dir} --target fuzz_targets
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  EXCLUDE_FROM_ALL ON
  USES_TERMINAL_CONFIGURE ON
  USES_TERMINAL_BUILD ON)

add_custom_target(fuzz_targets DEPENDS fuzz_engine)

# Every target for a fixed number of inputs (Z80_FUZZ_RUNS, default 200000)
# or Z80_FUZZ_SECONDS of its own (default 150), whichever comes first.
set(Z80_FUZZ_RUNS 200000 CACHE STRING "Inputs per fuzz target in fuzz_run")
set(Z80_FUZZ_SECONDS 150 CACHE STRING "Seconds per fuzz target in fuzz_run (0: no limit)")
add_custom_target(fuzz_run
  COMMAND ${CMAKE_COMMAND} -E env FUZZ_SECONDS=${Z80_FUZZ_SECONDS}
          bash ${CMAKE_CURRENT_SOURCE_DIR}/run_targets.sh ${engine_dir}/fuzz ${Z80_FUZZ_RUNS}
          ${Z80_FUZZ_TARGETS}
  DEPENDS fuzz_engine
  USES_TERMINAL)
