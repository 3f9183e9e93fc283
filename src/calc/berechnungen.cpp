/*
 * Solves one of distance, height, velocity and rate from the other three, then derives flight time
 * and descent angle. The form's fields are the only store: each formula reads its inputs from them
 * and writes its result back, so a later formula sees what an earlier one wrote. Berechne is the
 * entry that checks the inputs, runs the selected solve and refreshes both labels, in that order.
 * The formulas swallow their errors with a beep, while the check and Berechne report theirs in a
 * box.
 */
#include "calc/berechnungen.h"

#include "app/globals.h"
#include "base/controls.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/tools.h"
#include "calc/isinteger.h"

#include <cmath>

namespace berechnungen {

using namespace numbers;
using globals::CalcOptions;
using globals::MainForm;

namespace {

// Set while Berechne runs; it turns away calls that arrive in the meantime.
bool g_calculating = false;

constexpr int16_t MinutesPerHour = 60;
constexpr double MinutesPerHourD = 60.0;
constexpr float OneDecimal = 10.0f;
constexpr double MetresPerFoot = 0.3048;
constexpr int16_t MetresPerNm = 1852;
constexpr float One = 1.0f;
constexpr double QuarterTurn = 1.5708;
constexpr float HalfTurnDegrees = 180.0f;
constexpr double HalfTurn = 3.14159265358979;

double field(const Text& name) {
    return toDouble(MainForm->text(name));
}

// The formula operations only beep on failure; they never report.
template <typename Body> void beepOnError(Body&& body) {
    try {
        body();
    } catch (const err::Error&) {
        platform::System->beep();
    }
}

// Holds references, so the texts must outlive the table; the constants from the header do.
struct Quantity {
    const Text& field;
    const Text& tag;
    void (*solve)();
};

// The position in this table is also the option index that CalcOptions is asked for, so the order
// must match the options.
const Quantity Quantities[] = {
    {FieldDistance, TagDistance, CalcDistance},
    {FieldHeight, TagHeight, CalcHeightDifference},
    {FieldVelocity, TagVelocity, CalcVelocity},
    {FieldRate, TagRate, CalcRate},
};

void refuse(const Text& fieldName, const Text& why) {
    platform::System->beep();
    platform::System->messageBox(u"Der Wert " + MainForm->text(fieldName) + why, tools::AppTitle,
                                 MessageIcon::None);
    MainForm->setFocus(fieldName);
}

} // namespace

void CalcDistance() {
    beepOnError([] {
        const double h = field(FieldHeight);
        const double v = field(FieldVelocity);
        const double r = field(FieldRate);
        // Height over rate gives minutes, and velocity over 60 the distance per minute: 3000 at
        // 500 and 120 gives 360000 / 30000 = 12.
        float d = toSingle(divide(checked(h * v), checked(r * MinutesPerHour)));
        // A whole distance is written as it is. Any other goes through a 16-bit count of tenths,
        // which leaves one decimal and a limit of 3276.7.
        if (d != static_cast<float>(toInt16(d))) {
            const float tenfold = toSingle(static_cast<double>(d) * OneDecimal);
            d = toSingle(divide(toInt16(tenfold), OneDecimal));
        }
        MainForm->setText(FieldDistance, singleText(d));
    });
}

void CalcHeightDifference() {
    beepOnError([] {
        const double d = field(FieldDistance);
        const double r = field(FieldRate);
        const double v = field(FieldVelocity);
        // The height gets 32 bits, unlike velocity and rate, so it can exceed 32767.
        const int32_t h = toInt32(divide(checked(checked(d * r) * MinutesPerHour), v));
        MainForm->setText(FieldHeight, intText(h));
    });
}

void CalcVelocity() {
    beepOnError([] {
        const double d = field(FieldDistance);
        const double r = field(FieldRate);
        const double h = field(FieldHeight);
        const int16_t v = toInt16(divide(checked(checked(d * r) * MinutesPerHour), h));
        MainForm->setText(FieldVelocity, intText(v));
    });
}

void CalcRate() {
    beepOnError([] {
        const double h = field(FieldHeight);
        const double v = field(FieldVelocity);
        const double d = field(FieldDistance);
        const int16_t r = toInt16(divide(checked(h * v), checked(d * MinutesPerHour)));
        MainForm->setText(FieldRate, intText(r));
    });
}

void CalcTime() {
    beepOnError([] {
        const double d = field(FieldDistance);
        const double v = field(FieldVelocity);
        int16_t minutes = toInt16(divide(checked(d * MinutesPerHourD), v));
        Text hours;
        if (minutes >= 60) {
            // 135 minutes split into 2 hours and 15 minutes, shown as 02:15.
            const double h = wholePart(minutes / MinutesPerHourD);
            minutes = toInt16(minutes - 60 * h);
            hours = intText(static_cast<long long>(h));
        } else {
            hours = u"00";
        }
        if (hours.size() == 1)
            hours.insert(hours.begin(), u'0');
        hours += u':';
        if (minutes < 10)
            hours += u'0';
        hours += intText(minutes);
        MainForm->setText(LabelDuration, hours);
    });
}

void CalcAngle() {
    beepOnError([] {
        const double h = field(FieldHeight);
        const double d = field(FieldDistance);
        // Both legs in nautical miles; the angle by the law of cosines and an
        // arc cosine built from the arctangent, with the constants as given.
        const double a = toSingle(divide(checked(h * MetresPerFoot), MetresPerNm));
        const double r = toSingle(squareRoot(checked(a * a + d * d)));
        // The cosine of the angle between the distance and the hypotenuse r; a is the height leg
        // opposite it.
        const double k = toSingle(divide(checked((d * d + r * r) - a * a), checked((2 * d) * r)));
        // The arc cosine of k is atan(-k / sqrt(1 - k * k)) plus a quarter turn. A height of 3000
        // over a distance of 12 comes to about 2.36 degrees.
        const double g = toSingle(std::atan(divide(-k, squareRoot(-k * k + One))) + QuarterTurn);
        const float deg = toSingle(divide(checked(g * HalfTurnDegrees), HalfTurn));
        const double rounded = std::nearbyint(static_cast<double>(deg) * 100.0) / 100.0;
        MainForm->setText(LabelAngle, singleText(toSingle(rounded)) + u" °");
    });
}

bool Check_Eingaben() {
    bool verdict = true;
    tools::trap(
        u"Check_Eingaben",
        [&] {
            // The loop goes on after a refusal, so each bad field gets its own box and the focus
            // ends on the last of them.
            for (int i = 0; i < 4; ++i) {
                if (CalcOptions.selected(i))
                    continue; // the computed field is not checked
                const Text& name = Quantities[i].field;
                // An empty field counts as zero, and the zero is written back so that the formulas
                // read it too.
                if (MainForm->text(name).empty())
                    MainForm->setText(name, u"0");
                const Text text = MainForm->text(name);
                if (!tools::IsInteger(text)) {
                    verdict = false;
                    refuse(name, u" muß ganzzahlig sein !");
                } else if (toDouble(text) < 0) {
                    verdict = false;
                    refuse(name, u" muß positiv sein !");
                }
            }
        },
        [&](int) {
            verdict = false; // any other error ends the check as failed, after its report
            // False leaves the report to the trap; true would suppress it.
            return false;
        });
    return verdict;
}

void Berechne(const Text& tag) {
    if (g_calculating)
        return;
    g_calculating = true;
    tools::trap(u"Berechne", [&] {
        if (!Check_Eingaben()) {
            // This return leaves only the lambda; the line after the trap clears the flag as well.
            g_calculating = false;
            return;
        }
        int changed = -1;
        for (int i = 0; i < 4; ++i)
            if (tag == Quantities[i].tag)
                changed = i;
        if (changed < 0) {
            platform::System->beep();
            platform::System->messageBox(u"Ungültiger Fall in Berechne: " + tag, tools::AppTitle,
                                         MessageIcon::None);
        } else {
            for (int i = 0; i < 4; ++i) {
                // The quantity just changed is not solved, so the entry is not overwritten. If it
                // is also the selected one, only time and angle are refreshed.
                if (i != changed && CalcOptions.selected(i))
                    Quantities[i].solve();
            }
        }
        // These come after the solve because they read fields it may have just written.
        CalcTime();
        CalcAngle();
    });
    // Reached after an error too, because the trap catches and reports it; otherwise later calls
    // would be turned away.
    g_calculating = false;
}

void resetState() {
    g_calculating = false;
}
bool isCalculating() {
    return g_calculating;
}

} // namespace berechnungen
