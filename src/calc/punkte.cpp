/*
 * Turns the typed route constraints into a sorted list of bounds, and a pair of bounds back into a
 * short label. The text is cut into lines and these into blank-separated fields; name, distance
 * and altitude are then checked in that order. The helpers report a failure as a message literal,
 * with null meaning success, and the first bad line ends the reading. The caller therefore gets
 * either the fixes or one error, not a partial list.
 */
#include "calc/punkte.h"

#include "calc/anzeige.h"

#include <algorithm>
#include <cmath>

namespace flugprofil {

namespace {

constexpr size_t MaxName = 12;
constexpr double MinAltitude = -1000, MaxAltitude = 51000;

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The fields are views into the line, so they hold only as long as the text behind it does.
std::vector<TextView> fieldsOf(TextView line) {
    std::vector<TextView> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const size_t from = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > from)
            out.push_back(line.substr(from, i - from));
    }
    return out;
}

// Digits with at most one "." or "," among them; nothing else.
std::optional<double> distanceOf(TextView t) {
    // A scale of 0 means no separator has been seen yet, which is also how a second one is
    // refused. "12,5" runs 1, 12, then 12 + 5 * 0.1 = 12.5.
    double value = 0, scale = 0;
    bool digits = false;
    for (char16_t c : t) {
        if (isDigit(c)) {
            digits = true;
            if (scale == 0) {
                value = value * 10 + (c - u'0');
            } else {
                value += (c - u'0') * scale;
                scale /= 10;
            }
        } else if ((c == u'.' || c == u',') && scale == 0) {
            scale = 0.1;
        } else {
            return std::nullopt;
        }
    }
    return digits ? std::optional<double>(value) : std::nullopt;
}

struct Term {
    double feet;
    char16_t kind; // 0 at, 'A' at or above, 'B' at or below
};

// One altitude from `at`: "-500", "12000", "FL240", each with an A or B
// after it or none; `at` moves past it.
std::optional<Term> termAt(TextView t, size_t& at) {
    size_t i = at;
    bool level = false, negative = false;
    if (i + 1 < t.size() && (t[i] == u'F' || t[i] == u'f') &&
        (t[i + 1] == u'L' || t[i + 1] == u'l')) {
        level = true;
        i += 2;
    } else if (i < t.size() && t[i] == u'-') {
        negative = true;
        ++i;
    }
    const size_t from = i;
    double v = 0;
    // Stops after six digits; a seventh makes the term unreadable instead of starting another one.
    while (i < t.size() && isDigit(t[i]) && i - from < 6)
        v = v * 10 + (t[i++] - u'0');
    if (i == from || (i < t.size() && isDigit(t[i])) || (level && i - from > 3))
        return std::nullopt;
    Term term{level ? v * 100 : negative ? -v : v, 0};
    const char16_t c = i < t.size() ? t[i] : u'\0';
    if (c == u'A' || c == u'a' || c == u'B' || c == u'b') {
        term.kind = c == u'A' || c == u'a' ? u'A' : u'B';
        ++i;
    }
    at = i;
    return term;
}

// The bounds of an altitude field, or the reason it has none.
const char16_t* boundsOf(TextView t, Fix& fix) {
    size_t at = 0;
    std::vector<Term> terms;
    // A third term is read only so that the count rules the field out below.
    while (at < t.size() && terms.size() < 3) {
        const std::optional<Term> term = termAt(t, at);
        if (!term)
            return u"Höhe unlesbar";
        terms.push_back(*term);
    }
    const bool single = terms.size() == 1;
    // The two letters may come in either order, but must differ: "13000B11000A" is the same window
    // as "11000A13000B".
    const bool window =
        terms.size() == 2 && terms[0].kind && terms[1].kind && terms[0].kind != terms[1].kind;
    if (!single && !window)
        return u"Höhe unlesbar";
    for (const Term& term : terms)
        if (term.feet < MinAltitude || term.feet > MaxAltitude)
            return u"Höhe außerhalb -1000 bis 51000 ft";
    // A term without a letter sets both bounds; "12000A" sets only the lower and leaves the upper
    // at infinity.
    for (const Term& term : terms) {
        if (term.kind != u'B')
            fix.lower = term.feet;
        if (term.kind != u'A')
            fix.upper = term.feet;
    }
    if (fix.lower > fix.upper)
        return u"untere Grenze über oberer";
    return nullptr;
}

// A line's fix, or the reason it is none.
const char16_t* fixOf(TextView line, Fix& fix) {
    // Needs a line with at least one field, since f[0] is read unchecked; readFixes skips blank
    // lines first.
    const std::vector<TextView> f = fieldsOf(line);
    // A line of two that starts with a number has lost its name.
    if (f.size() == 2 && distanceOf(f[0]))
        return u"Name fehlt";
    if (f[0].size() > MaxName)
        return u"Name länger als 12 Zeichen";
    fix.name = Text(f[0]);
    const std::optional<double> nm = f.size() > 1 ? distanceOf(f[1]) : std::nullopt;
    if (!nm)
        return u"Entfernung keine Zahl";
    if (!(*nm > 0 && *nm <= 2000))
        return u"Entfernung außerhalb 0 bis 2000 NM";
    fix.nm = *nm;
    // A missing altitude and a surplus fourth field both end here.
    if (f.size() != 3)
        return u"Höhe unlesbar";
    return boundsOf(f[2], fix);
}

} // namespace

FixesRead readFixes(TextView text) {
    FixesRead out;
    int number = 0;
    size_t start = 0;
    // With "<=", an empty text or one ending in a line break still gives a last empty line, which
    // is skipped.
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == TextView::npos)
            end = text.size();
        // Blank and comment lines count too, so the number matches the line in the field.
        ++number;
        TextView line = text.substr(start, end - start);
        line = line.substr(0, line.find(u';'));
        start = end + 1;
        // Takes "\r\n" as one break; otherwise each such line would count twice.
        if (end < text.size() && text[end] == u'\r' && start < text.size() && text[start] == u'\n')
            ++start;
        if (fieldsOf(line).empty())
            continue;
        Fix fix;
        fix.line = number;
        if (const char16_t* why = fixOf(line, fix)) {
            out.fixes.clear();
            out.error = u"Beschränkung Zeile " + whole(number) + u": " + why;
            return out;
        }
        out.fixes.push_back(fix);
    }
    std::stable_sort(out.fixes.begin(), out.fixes.end(),
                     [](const Fix& a, const Fix& b) { return a.nm < b.nm; });
    return out;
}

Text constraintText(const Fix& fix) {
    // An infinite bound means none was typed. Fixes from readFixes have at least one finite bound,
    // which the last return relies on.
    const bool low = std::isfinite(fix.lower), high = std::isfinite(fix.upper);
    if (low && high)
        return fix.lower == fix.upper ? u"= " + whole(fix.lower)
                                      : whole(fix.lower) + u"–" + whole(fix.upper);
    return high ? u"≤ " + whole(fix.upper) : u"≥ " + whole(fix.lower);
}

} // namespace flugprofil
