// Real files for tests: a temporary folder removed afterwards, and whole-file
// reads and writes of bytes.
#pragma once

#include "base/text.h"

#include <filesystem>
#include <string>

class TempDir {
public:
    // Where another user (a test's child turned nobody) must reach it, it
    // stands in /tmp: $TMPDIR may be private (mode 0700).
    enum class Reach { Own, OtherUsers };
    explicit TempDir(Reach reach = Reach::Own);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string filePath(const std::string& name) const { return m_path + "/" + name; }
    // The same as the program's texts.
    Text text() const { return text::fromUtf8(m_path); }

private:
    std::string m_path;
};

// The file's bytes; empty when it cannot be read.
std::string readBytes(const std::string& path);
// Writes the bytes, replacing the file; false when that fails.
bool writeBytes(const std::string& path, const std::string& bytes);
