// A settings file of many aircraft sections, generated once per size into a
// temporary folder for the benchmarks.
#pragma once

#include "base/text.h"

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
    std::string out = "[COMMON]\r\nDefaultItemForCalculation=3\r\nDefaultItemForEditing=1\r\n"
                      "DefaultHeight=3000\r\nDefaultVelocity=120\r\nDefaultRate=600\r\n";
    for (int i = 0; i < sections; ++i) {
        out += "\r\n[Flugzeug " + std::to_string(i) +
               "]\r\nDefaultHeight=3000\r\nDefaultVelocity=120\r\n"
               "DefaultRate=700\r\nDefaultVelocityApproach=90\r\nDefaultVelocityDeparture=100\r\n"
               "TextRunwayLength=Landung ca. 1500 m, Start ca. 2100 m\r\nTextFlapSpeeds=Klappen 1 "
               "bis 215 KIAS\r\n"
               "TextSpeedInfoApproach=Vapp ca. 135 KIAS\r\nTextLandingConfiguration=Fahrwerk aus, "
               "Klappen voll\r\n"
               "TextStartConfiguration=Klappen 1+F\r\nTextSpeedInfoDeparture=V2 ca. 150 KIAS\r\n";
    }
    const std::string path = dir + "/s" + std::to_string(sections) + ".ini";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return made[sections] = text::fromUtf8(path);
}

inline Text sectionName(int i) {
    return u"Flugzeug " + text::fromLatin1(std::to_string(i));
}

} // namespace bench
