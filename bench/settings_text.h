// The text of a settings file of many aircraft sections, for the benchmarks
// of both editions.
#pragma once

#include "base/text.h"

#include <string>

namespace bench {

// Builds the file's text in memory: a COMMON section, then the aircraft sections numbered from 0,
// identical but for that number. With 0 sections only COMMON remains. Lines end in CRLF, so
// whoever writes the text out must do so in binary mode.
inline std::string settingsText(int sections) {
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
    return out;
}

// Must spell the name exactly as the section headers above do, or lookups miss: 19 gives "Flugzeug
// 19".
inline Text sectionName(int i) {
    return u"Flugzeug " + text::fromLatin1(std::to_string(i));
}

} // namespace bench
