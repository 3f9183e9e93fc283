// The core's UTF-16 texts at the wide Win32 functions: on Windows wchar_t is
// a UTF-16 unit too, so a conversion is a copy.
#pragma once

#include "base/text.h"

#include <string>
#include <string_view>

inline std::wstring wide(TextView text) {
    return std::wstring(text.begin(), text.end());
}

inline Text fromWide(std::wstring_view text) {
    return Text(text.begin(), text.end());
}
