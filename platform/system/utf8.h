// UTF-8 text by characters: every place that counts, cuts or steps through typed or shown text uses
// these, so that none splits a character. Text that is not valid UTF-8 is still stepped through safely:
// a stray continuation byte counts as a character of its own.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A byte that continues a character (10xxxxxx).
inline bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The bytes of the character that starts at `at` of `text` (`size` bytes): 1 and its continuations.
inline std::size_t Utf8SequenceLength(const char* text, std::size_t size, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < size && IsUtf8Continuation(text[end])) ++end;
    return end - at;
}

// The longest start of `text` (`size` bytes) of at most `limit` bytes that ends at a whole character.
inline std::size_t Utf8CutLength(const char* text, std::size_t size, std::size_t limit)
{
    if (size <= limit) return size;
    std::size_t length = limit;
    while (length > 0 && IsUtf8Continuation(text[length])) --length;
    return length;
}

// Characters in `text`.
inline int Utf8Length(const std::string& text)
{
    int count = 0;
    for (char byte : text) {
        if (!IsUtf8Continuation(byte)) ++count;
    }
    return count;
}

}  // namespace platform
