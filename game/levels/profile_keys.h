// Writing the numbers of a level set file: shared by the set's own reading and writing and by the
// conversion of version-1 sets, which must write keys exactly as the set does.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/storage/profile.h"

namespace levels {

// "BallStartX" + n: the numbered keys get one character "0" + n, so the tenth is "...:".
inline void NumberedKey(const char* base, int n, char* out, std::size_t size)
{
    std::snprintf(out, size, "%s%c", base, static_cast<char>('0' + n));
}

inline void WriteInt(const char* section, const char* key, int value, const char* path)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    platform::WriteProfileString(section, key, text, path);
}

inline void WriteNumberedInt(const char* section, const char* base, int n, int value, const char* path)
{
    char key[32];
    NumberedKey(base, n, key, sizeof key);
    WriteInt(section, key, value, path);
}

}  // namespace levels
