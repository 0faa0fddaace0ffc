// What the watch, quick-watch and symbol windows call: information,
// children, values, assignments and types of expressions. Every output
// buffer holds RIMZ80_TEXT_SIZE bytes.
#pragma once

#include <cstdint>

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

uint16_t GetSymbolInfo_M32(const char* text, symbol_info_M32* record);
uint16_t GetChildInfo_M32(const char* text, uint32_t index, symbol_info_M32* record);
uint16_t GetSymbolValue_M32(const char* text, const char* format, char* output);
uint16_t SetSymbolValue_M32(const char* left, const char* right, const char* format, char* output);
uint16_t GetSymbolType_M32(const char* text, char* output);

// Line ends become blanks, so that an error text fits one line.
void blank_newlines_M32(char* text);

}  // namespace rimz80
