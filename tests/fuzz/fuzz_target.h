// The entry points of a fuzz target. libFuzzer calls them; the replay driver
// of the normal build calls them the same way on kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
