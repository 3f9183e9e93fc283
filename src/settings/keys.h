// Every section and key name of the settings file, named once.
#pragma once

#include "base/text.h"

namespace keys {

inline const Text IniFileName = u"glidwerk.ini";
inline const Text HelpFileName = u"glidwerk.txt";
// Beside the program in a system-wide install (the Debian package): the
// program folder is not the user's, so the settings file is the user's own
// copy in their configuration folder, in a folder of this name.
inline const Text SystemInstallMarker = u"glidwerk.system";
inline const Text UserSettingsFolder = u"glidwerk";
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

// The profile window's optional keys: numbers read locale-independently,
// from the aircraft's section, else [COMMON], else the built-in default.
inline const Text ProfileCruiseAltitude = u"ProfileCruiseAltitude";
inline const Text ProfileApproachAltitude = u"ProfileApproachAltitude";
inline const Text ProfileDepartureAltitude = u"ProfileDepartureAltitude";
inline const Text ProfileDescentMach = u"ProfileDescentMach";
inline const Text ProfileClimbMach = u"ProfileClimbMach";
inline const Text ProfileDescentCas = u"ProfileDescentCas";
inline const Text ProfileClimbCas = u"ProfileClimbCas";
inline const Text ProfileDescentRateUpper = u"ProfileDescentRateUpper";
inline const Text ProfileDescentRateMiddle = u"ProfileDescentRateMiddle";
inline const Text ProfileDescentRateLower = u"ProfileDescentRateLower";
inline const Text ProfileClimbRateUpper = u"ProfileClimbRateUpper";
inline const Text ProfileClimbRateMiddle = u"ProfileClimbRateMiddle";
inline const Text ProfileClimbRateLower = u"ProfileClimbRateLower";
inline const Text ProfileTargetCas = u"ProfileTargetCas";
inline const Text ProfileSpeedChangeNmPer10Kt = u"ProfileSpeedChangeNmPer10Kt";
inline const Text ProfileSpeedLimit250 = u"ProfileSpeedLimit250";
inline const Text ProfileMaxDescentRate = u"ProfileMaxDescentRate";
inline const Text ProfileMaxClimbRate = u"ProfileMaxClimbRate";
inline const Text TooltipButtonProfile = u"TooltipButtonProfile";

// The profile window's texts in [COMMON], read when it first opens; a key
// that is missing or empty keeps the built-in text.
inline constexpr WindowText ProfileTexts[] = {
    {"LabelProfileUnknown", "LabelProfileUnknown", false},
    {"LabelProfileUnknownDistance", "Option3(0)", false},
    {"LabelProfileUnknownRate", "Option3(1)", false},
    {"LabelProfileUnknownAngle", "Option3(2)", false},
    {"LabelProfileStart", "LabelProfileStart", false},
    {"LabelProfileTarget", "LabelProfileTarget", false},
    {"LabelProfileDistance", "LabelProfileDistance", false},
    {"LabelProfileMach", "LabelProfileMach", false},
    {"LabelProfileCas", "LabelProfileCas", false},
    {"LabelProfileLimit", "p_limit", false},
    {"LabelProfileSpeedChange", "LabelProfileSpeedChange", false},
    {"LabelProfileTargetCas", "LabelProfileTargetCas", false},
    {"LabelProfileIsa", "LabelProfileIsa", false},
    {"LabelProfileWind", "LabelProfileWind", false},
    {"LabelProfileUpper", "LabelProfileUpper", false},
    {"LabelProfileMiddle", "LabelProfileMiddle", false},
    {"LabelProfileLower", "LabelProfileLower", false},
    {"LabelProfileBandWind", "LabelProfileBandWind", false},
    {"LabelProfileBandGs", "LabelProfileBandGs", false},
    {"LabelProfileBandRate", "LabelProfileBandRate", false},
    {"LabelProfileBandAngle", "LabelProfileBandAngle", false},
    {"LabelProfileAngleUpper", "p_winkel_oben", false},
    {"LabelProfileAngleMiddle", "p_winkel_mitte", false},
    {"LabelProfileAngleLower", "p_winkel_unten", false},
    {"LabelProfileNowAltitude", "LabelProfileNowAltitude", false},
    {"LabelProfileNowDistance", "LabelProfileNowDistance", false},
    {"LabelProfileHelperGs", "LabelProfileHelperGs", false},
    {"LabelProfileResult", "LabelProfileResult", false},
    {"TooltipProfileUnknownDistance", "Option3(0)", true},
    {"TooltipProfileUnknownRate", "Option3(1)", true},
    {"TooltipProfileUnknownAngle", "Option3(2)", true},
    {"TooltipProfileStart", "p_start", true},
    {"TooltipProfileTarget", "p_ziel", true},
    {"TooltipProfileDistance", "p_entfernung", true},
    {"TooltipProfileMach", "p_mach", true},
    {"TooltipProfileCas", "p_cas", true},
    {"TooltipProfileLimit", "p_limit", true},
    {"TooltipProfileSpeedChange", "p_k", true},
    {"TooltipProfileTargetCas", "p_zielfahrt", true},
    {"TooltipProfileIsa", "p_isa", true},
    {"TooltipProfileWind", "p_wind", true},
    {"TooltipProfileWindUpper", "p_wind_oben", true},
    {"TooltipProfileWindMiddle", "p_wind_mitte", true},
    {"TooltipProfileWindLower", "p_wind_unten", true},
    {"TooltipProfileGsUpper", "p_gs_oben", true},
    {"TooltipProfileGsMiddle", "p_gs_mitte", true},
    {"TooltipProfileGsLower", "p_gs_unten", true},
    {"TooltipProfileRateUpper", "p_vert_oben", true},
    {"TooltipProfileRateMiddle", "p_vert_mitte", true},
    {"TooltipProfileRateLower", "p_vert_unten", true},
    {"TooltipProfileAngleUpper", "p_winkel_oben", true},
    {"TooltipProfileAngleMiddle", "p_winkel_mitte", true},
    {"TooltipProfileAngleLower", "p_winkel_unten", true},
    {"TooltipProfileNowAltitude", "p_jetzt_hoehe", true},
    {"TooltipProfileNowDistance", "p_jetzt_entfernung", true},
    {"TooltipProfileHelperGs", "p_hilfe_gs", true},
    {"TooltipProfileResult", "p_ergebnis", true},
    {"TooltipProfilePicture", "p_bild", true},
};

} // namespace keys
