// Module berechnungen: the four solves, time and angle, the input check and
// the one entry point of every recalculation.
#pragma once

#include <QString>

namespace berechnungen {

// The four quantity fields with their tags and option indexes.
inline const QString FieldDistance = QStringLiteral("entfernung");
inline const QString FieldHeight = QStringLiteral("hoehe");
inline const QString FieldVelocity = QStringLiteral("geschwindigkeit");
inline const QString FieldRate = QStringLiteral("rate");
inline const QString LabelDuration = QStringLiteral("dauer");
inline const QString LabelAngle = QStringLiteral("rate_grad");

inline const QString TagDistance = QStringLiteral("Entfernung");
inline const QString TagHeight = QStringLiteral("Hoehe");
inline const QString TagVelocity = QStringLiteral("Geschwindigkeit");
inline const QString TagRate = QStringLiteral("Rate");

// Each reads the fields it needs and writes one field or label as its last
// step; on any failure it beeps and writes nothing.
void CalcDistance();
void CalcHeightDifference();
void CalcVelocity();
void CalcRate();
void CalcTime();
void CalcAngle();

// Checks the input fields, solves the selected quantity, refreshes time and
// angle. A call made while one runs returns at once.
void Berechne(const QString& tag);

// Checks every field that is not computed; true when all passed.
bool Check_Eingaben();

// Clears the busy flag, as at program start.
void resetState();
bool isCalculating();

} // namespace berechnungen
