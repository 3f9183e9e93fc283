// Module berechnungen: the four solves, time and angle, the input check and
// the one entry point of every recalculation.
#pragma once

#include "base/text.h"

namespace berechnungen {

// The four quantity fields with their tags and option indexes.
inline const Text FieldDistance = u"entfernung";
inline const Text FieldHeight = u"hoehe";
inline const Text FieldVelocity = u"geschwindigkeit";
inline const Text FieldRate = u"rate";
inline const Text LabelDuration = u"dauer";
inline const Text LabelAngle = u"rate_grad";

inline const Text TagDistance = u"Entfernung";
inline const Text TagHeight = u"Hoehe";
inline const Text TagVelocity = u"Geschwindigkeit";
inline const Text TagRate = u"Rate";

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
void Berechne(const Text& tag);

// Checks every field that is not computed; true when all passed.
bool Check_Eingaben();

// Clears the busy flag, as at program start.
void resetState();
bool isCalculating();

} // namespace berechnungen
