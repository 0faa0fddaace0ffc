// Integer text for every value class: the integer and pointer types write
// their own images, the floating-point types their IEEE images.
#pragma once

#include <cstddef>
#include <cstdint>

namespace debugger {

// The buffer sizes every ToString accepts.
constexpr std::size_t min_text_buffer = 30;
constexpr std::size_t max_text_buffer = 254;
bool text_buffer_size_ok(std::size_t size);

// Which integer routine a format text selects.
enum class IntegerFormat { decimal, binary, octal, hex_lower, hex_upper, invalid };
IntegerFormat integer_format_of(const char* format);

// Writes the 160-bit image of a number of the given width and signedness.
// A buffer size outside the accepted range reports kind 3 with the
// routine's name and leaves the buffer untouched; digits that do not fit
// make the text "Error".
void write_integer_text(const std::uint32_t* image, int width, bool is_signed,
                        IntegerFormat format, char* buffer, std::size_t size);

}  // namespace debugger
