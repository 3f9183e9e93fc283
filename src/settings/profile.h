// The private-profile functions the wrappers of module api sit on: each call
// reads the file anew (nothing is cached, since the user may edit it while
// the program runs) and answers with the counts and buffer limits of the
// Windows functions of the same purpose.
#pragma once

#include <vector>

#include "base/text.h"

namespace profile {

struct Result {
    Text text; // at most size - 1 bytes of the file's text, decoded
    int count = 0;
};

// The integer a value begins with; the default when the file, section or key is missing
// or the value is empty.
long long getInt(const Text& path, const Text& section, const Text& key, int fallback);

// The key's value cut to size - 1 bytes; the fallback (and count 0) when it is missing.
Result getString(const Text& path, const Text& section, const Text& key, const Text& fallback,
                 int size);

// The number of bytes the section's entries fill (0: missing or without entries).
int getSection(const Text& path, const Text& section, int size);

// Every section name followed by one NUL; a list longer than the buffer is
// cut to size - 2 bytes, as the Windows function does.
Result getSectionNames(const Text& path, int size);

// How many bytes a value takes in the file, in the file's encoding: what a
// read's buffer must hold to give it back whole.
size_t valueBytes(const Text& path, const Text& value);

// False when the file exists but cannot be read (no permission, a folder).
bool readable(const Text& path);

// Sets the key; the file is replaced atomically and only that line changes.
bool writeString(const Text& path, const Text& section, const Text& key, const Text& value);

// Sets the keys of one section in one write, under one hold. Busy: another
// writer held the file for longer than a write waits (about a second), or
// no hold could be had at all; nothing was written.
enum class Written { Done, Busy, Failed };
struct KeyValue {
    Text key, value;
};
Written writeStrings(const Text& path, const Text& section, const std::vector<KeyValue>& keys);

} // namespace profile
