// Writes a Value as indented JSON in the file form of data.js: 4 spaces a level, "[]" and "{}"
// for empty containers, members in their own order, strings as UTF-8 with only the short
// escapes and \u00XX for other control characters. Iterative, whatever the nesting depth.
#pragma once

#include "json_value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orbelin::json {

// Where a TextBuffer hands its bytes, in order, once it holds a piece's worth.
using Drain = std::function<void(std::string_view piece)>;

// A growable byte buffer that is not zero-filled when it grows, so that a file's text can be
// built into it again and again without touching memory twice.
//
// With a drain it does not grow with the text: each time it holds about a piece's worth it
// hands that to the drain and starts again from its first byte, so that a text of any size
// passes through one small block that stays in the processor's cache, and no memory the size
// of the whole text has to be faulted in and zeroed by the kernel.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(TextBuffer&&) noexcept = default;
    TextBuffer& operator=(TextBuffer&&) noexcept = default;

    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    void reserve(std::size_t capacity) { make_room(size_, capacity > size_ ? capacity - size_ : 0); }
    void append(std::string_view text);

    // From now on, hands its bytes to `drain` in pieces of about `piece` bytes (longer only for
    // a single longer string). flush() hands over what is left.
    void drain_to(Drain drain, std::size_t piece);
    void flush();

    // For the writer: room for at least `n` more bytes after the first `used`. Without a drain
    // those are kept; with one they may be handed over first, and `used` becomes 0.
    char* make_room(std::size_t& used, std::size_t n);
    void set_size(std::size_t size) { size_ = size; }
    std::size_t capacity() const { return capacity_; }
    char* data() { return data_.get(); }

private:
    LargeMemory data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    Drain drain_;
    std::size_t piece_ = 0;
};

// Appends the JSON text of `value`; `indent` is the nesting level of the line on which the
// value begins.
void write(const Value& value, TextBuffer& out, int indent = 0);
// The elements [first, last) of `array`, as write() lays them out between its brackets when the
// array begins on a line of nesting level `indent`: each on its own line, after a comma unless
// it is the array's first. Slices written apart and joined in order, between "[" and the
// closing line, make the text write() makes, so that parts of one text can be built at once.
void write_elements(const Value& array, std::uint32_t first, std::uint32_t last, TextBuffer& out,
                    int indent = 0);
void write(const Value& value, std::string& out, int indent = 0);

// The number of bytes write(value, out, indent) appends, and write_elements(array, first, last,
// out, indent): the writer itself run into a count instead of a buffer, so that a text too large
// to write can be refused before any memory is taken for it. Strings that lie inside `plain`
// (the bytes a parse read them from, where a string without escapes is a view) are known to need
// no escape and are not scanned; every other string is. The sum saturates instead of wrapping.
std::uint64_t written_size(const Value& value, int indent = 0, std::string_view plain = {});
std::uint64_t written_size_of_elements(const Value& array, std::uint32_t first, std::uint32_t last,
                                       int indent = 0, std::string_view plain = {});

} // namespace orbelin::json
