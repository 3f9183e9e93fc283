/*
 * Gives a test a folder of its own on the real disk and takes it away with its contents when the
 * TempDir goes out of scope; two helpers read and write whole files as raw bytes. The constructor
 * throws when no folder can be made, so a constructed TempDir holds a UTF-8 path that filePath()
 * and the destructor build on.
 */
#include "files.h"

#include <cstdlib>
#ifdef _WIN32
#include <windows.h>
#endif
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

TempDir::TempDir(Reach reach) {
#ifdef _WIN32
    (void)reach;
    // The system's temporary folder and a name of our own in it.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    // A taken name makes create_directory return false, so m_path stays empty and the next i is
    // tried.
    for (unsigned i = 0; i < 1000 && m_path.empty(); ++i) {
        const std::filesystem::path p =
            base / ("glidwerk-test-" + std::to_string(GetTickCount()) + "-" + std::to_string(i));
        if (std::filesystem::create_directory(p, ec))
            m_path = p.u8string();
    }
    if (m_path.empty())
        throw std::runtime_error("cannot make a temporary folder");
#else
    const char* base = reach == Reach::Own ? std::getenv("TMPDIR") : nullptr;
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/glidwerk-test-XXXXXX";
    // mkdtemp writes the chosen name over the six X, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
#endif
}

TempDir::~TempDir() {
    std::error_code ec;
    // Folders a test made read-only are opened up again first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

namespace {

// A UTF-8 path as the file streams take it on every system.
std::filesystem::path fsPath(const std::string& path) {
    return std::filesystem::u8path(path);
}

} // namespace

std::string readBytes(const std::string& path) {
    std::ifstream in(fsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the result.
    out.close();
    return static_cast<bool>(out);
}
