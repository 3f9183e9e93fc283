// Every section and key name of the settings file, named once.
#pragma once

#include "base/text.h"

namespace keys {

inline const Text IniFileName = u"glidwerk.ini";
inline const Text HelpFileName = u"glidwerk.txt";
inline const Text Common = u"COMMON";

// Start settings and window position.
inline const Text DefaultPlane = u"DefaultPlane";
inline const Text DefaultItemForCalculation = u"DefaultItemForCalculation";
inline const Text DefaultItemForEditing = u"DefaultItemForEditing";
inline const Text WindowPositionX = u"WindowPositionX";
inline const Text WindowPositionY = u"WindowPositionY";

// Captions of the notes' blocks.
inline const Text LabelRunwayLength = u"LabelRunwayLength";
inline const Text LabelFlapSpeeds = u"LabelFlapSpeeds";
inline const Text LabelSpeedInfo = u"LabelSpeedInfo";
inline const Text LabelLandingConfiguration = u"LabelLandingConfiguration";
inline const Text LabelStartConfiguration = u"LabelStartConfiguration";

// Keys of an aircraft section (the first three also in COMMON).
inline const Text DefaultHeight = u"DefaultHeight";
inline const Text DefaultVelocity = u"DefaultVelocity";
inline const Text DefaultRate = u"DefaultRate";
inline const Text DefaultVelocityApproach = u"DefaultVelocityApproach";
inline const Text DefaultVelocityDeparture = u"DefaultVelocityDeparture";
inline const Text TextRunwayLength = u"TextRunwayLength";
inline const Text TextFlapSpeeds = u"TextFlapSpeeds";
inline const Text TextSpeedInfoApproach = u"TextSpeedInfoApproach";
inline const Text TextLandingConfiguration = u"TextLandingConfiguration";
inline const Text TextStartConfiguration = u"TextStartConfiguration";
inline const Text TextSpeedInfoDeparture = u"TextSpeedInfoDeparture";

// The window's texts read at start: key, control, and whether it sets the
// caption or the tooltip. A label's key is its control name.
struct WindowText {
    const char* key;
    const char* control;
    bool tooltip;
};

inline constexpr WindowText WindowTexts[] = {
    {"LabelDistance", "LabelDistance", false},
    {"LabelHeightDifference", "LabelHeightDifference", false},
    {"LabelVelocityInKts", "LabelVelocityInKts", false},
    {"LabelRateInFtMin", "LabelRateInFtMin", false},
    {"LabelAngelInDegrees", "LabelAngelInDegrees", false},
    {"LabelTime", "LabelTime", false},
    {"LabelPlane", "LabelPlane", false},
    {"TooltipOptionDistance", "Option1(0)", true},
    {"TooltipOptionHeightDifference", "Option1(1)", true},
    {"TooltipOptionVelocityInKts", "Option1(2)", true},
    {"TooltipOptionRateInFtMin", "Option1(3)", true},
    {"TooltipDistance", "entfernung", true},
    {"TooltipHeightDifference", "hoehe", true},
    {"TooltipVelocityInKts", "geschwindigkeit", true},
    {"TooltipRateInFtMin", "rate", true},
    {"TooltipAngelInDegrees", "rate_grad", true},
    {"TooltipTime", "dauer", true},
    {"TooltipButtonShowMore", "pbMore", true},
    {"TooltipPlane", "flugzeug", true},
};

} // namespace keys
