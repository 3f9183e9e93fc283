// A settings file of many aircraft sections, generated once per size into a
// temporary folder for the benchmarks.
#pragma once

#include "base/text.h"
#include "settings_text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <sys/time.h>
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
    // Written an hour ago, as a settings file at the program's start is: a
    // write time not yet settled makes every lookup read the file anew.
    const timeval hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    utimes(path.c_str(), hourAgo);
    return made[sections] = text::fromUtf8(path);
}

} // namespace bench
