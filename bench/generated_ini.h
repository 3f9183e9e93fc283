// A settings file of many aircraft sections, generated once per size into a
// temporary folder for the benchmarks.
#pragma once

#include "base/text.h"
#include "settings_text.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace bench {

// The file's path, as the program's text.
inline Text generatedSettings(int sections) {
    static std::string dir;
    static std::map<int, Text> made;
    if (dir.empty()) {
        char pattern[] = "/tmp/glidwerk-bench-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        dir = pattern;
    }
    auto it = made.find(sections);
    if (it != made.end())
        return it->second;
    const std::string out = settingsText(sections);
    const std::string path = dir + "/s" + std::to_string(sections) + ".ini";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return made[sections] = text::fromUtf8(path);
}

} // namespace bench
