// Every section and key name of the settings file, named once.
#pragma once

#include "base/text.h"

namespace keys {

inline const Text IniFileName = u"glidwerk.ini";
inline const Text HelpFileName = u"glidwerk.txt";
// The delivered settings file as the packages carry it, beside the program:
// unpacking a new package over an installed folder replaces it and never
// the user's glidwerk.ini, which the first start makes from it.
inline const Text DeliveredIniFileName = u"glidwerk-vorgabe.ini";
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

// A window's text read from [COMMON]: its key, the control, and whether it
// sets the caption or the tooltip.
struct WindowText {
    const char* key;
    const char* control;
    bool tooltip;
};

// The profile button's tooltip. The profile window's own number keys and
// their ranges stand in calc/limits, the simulators' in link/sources.
inline const Text TooltipButtonProfile = u"TooltipButtonProfile";

// The live link: the source chosen when the profile window opens (where
// each simulator answers is its row's key in link/sources).
inline const Text SimSource = u"SimSource";
// Where the profile's page for a browser is served: "host:port", the
// loopback address unless the user opens it to the network.
inline const Text WebView = u"WebView";
// Seconds before the TOD of the early cue, 0 for none.
inline const Text SimTodWarnSeconds = u"SimTodWarnSeconds";

} // namespace keys
