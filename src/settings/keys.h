// Every section and key name of the settings file, named once.
#pragma once

#include <QString>

namespace keys {

inline const QString IniFileName = QStringLiteral("glidwerk.ini");
inline const QString HelpFileName = QStringLiteral("glidwerk.txt");
inline const QString Common = QStringLiteral("COMMON");

// Start settings and window position.
inline const QString DefaultPlane = QStringLiteral("DefaultPlane");
inline const QString DefaultItemForCalculation = QStringLiteral("DefaultItemForCalculation");
inline const QString DefaultItemForEditing = QStringLiteral("DefaultItemForEditing");
inline const QString WindowPositionX = QStringLiteral("WindowPositionX");
inline const QString WindowPositionY = QStringLiteral("WindowPositionY");

// Captions of the notes' blocks.
inline const QString LabelRunwayLength = QStringLiteral("LabelRunwayLength");
inline const QString LabelFlapSpeeds = QStringLiteral("LabelFlapSpeeds");
inline const QString LabelSpeedInfo = QStringLiteral("LabelSpeedInfo");
inline const QString LabelLandingConfiguration = QStringLiteral("LabelLandingConfiguration");
inline const QString LabelStartConfiguration = QStringLiteral("LabelStartConfiguration");

// Keys of an aircraft section (the first three also in COMMON).
inline const QString DefaultHeight = QStringLiteral("DefaultHeight");
inline const QString DefaultVelocity = QStringLiteral("DefaultVelocity");
inline const QString DefaultRate = QStringLiteral("DefaultRate");
inline const QString DefaultVelocityApproach = QStringLiteral("DefaultVelocityApproach");
inline const QString DefaultVelocityDeparture = QStringLiteral("DefaultVelocityDeparture");
inline const QString TextRunwayLength = QStringLiteral("TextRunwayLength");
inline const QString TextFlapSpeeds = QStringLiteral("TextFlapSpeeds");
inline const QString TextSpeedInfoApproach = QStringLiteral("TextSpeedInfoApproach");
inline const QString TextLandingConfiguration = QStringLiteral("TextLandingConfiguration");
inline const QString TextStartConfiguration = QStringLiteral("TextStartConfiguration");
inline const QString TextSpeedInfoDeparture = QStringLiteral("TextSpeedInfoDeparture");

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
