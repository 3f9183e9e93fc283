// The profile's quantities stand once: every message names the range its
// check holds, and the help text and the settings page list every key with
// the range and default its row gives.
#include "base/numbers.h"
#include "calc/limits.h"
#include "link/sources.h"
#include "settings/keys.h"

#include "files.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <regex>

namespace {

using flugprofil::Quantity;
namespace q = flugprofil::quantity;

std::string utf8(const Text& t) {
    return text::toUtf8(t);
}

// The decimal sign goes into the global number format and stays there after the call, so whatever
// is formatted next uses it too. Passing it each time keeps a test independent of the one run
// before.
std::string range(const Quantity& quantity, const char16_t* decimal) {
    numbers::setFormat({decimal, u"-"});
    return utf8(quantity.rangeText());
}

TEST(Limits, EachMessageNamesTheRangeItsCheckHolds) {
    const Quantity* checked[] = {&q::Altitude,    &q::Mach,     &q::Cas,  &q::TargetCas,
                                 &q::SpeedChange, &q::Isa,      &q::Wind, &q::BandGs,
                                 &q::HelperGs,    &q::Distance, &q::Rate, &q::Angle};
    for (const Quantity* quantity : checked) {
        std::string message = utf8(quantity->error);
        SCOPED_TRACE(message);
        // Messages may write a plus sign, as in "-40 bis +40 °C", so the signs are removed before
        // the range is searched for.
        message.erase(std::remove(message.begin(), message.end(), '+'), message.end());
        EXPECT_NE(message.find(range(*quantity, u",")), std::string::npos);
        // The upper end always belongs to the range and the lower end only when minOpen is false;
        // 0.001 beyond either must fail.
        EXPECT_FALSE(quantity->holds(quantity->max + 0.001));
        EXPECT_FALSE(quantity->holds(quantity->min - 0.001));
        EXPECT_TRUE(quantity->holds(quantity->max));
        EXPECT_EQ(quantity->holds(quantity->min), !quantity->minOpen);
    }
    // Literal texts pin the format itself, which the loop above compares only with the messages:
    // Mach keeps two decimals, whole limits have none.
    EXPECT_EQ(range(q::Mach, u","), "0,10 bis 0,95");
    EXPECT_EQ(range(q::Angle, u"."), "0.01 bis 15");
    EXPECT_EQ(range(q::Altitude, u","), "-1000 bis 51000");
}

TEST(Limits, EveryKeyHasItsDefaultWithinItsRange) {
    for (const flugprofil::ProfileKey* key : flugprofil::profileKeys()) {
        // A key without a fallback has no default to check.
        if (key->fallback) {
            EXPECT_TRUE(key->quantity.holds(*key->fallback)) << utf8(key->name);
        }
    }
}

// With each run of whitespace made one space, a name at a line's start or a phrase broken across
// lines is still found.
std::string collapsed(const std::string& s) {
    return std::regex_replace(s, std::regex("\\s+"), " ");
}

// The first "A bis B" after the key's name in the help text.
TEST(Limits, TheHelpTextListsEveryKeyWithItsRange) {
    const std::string help = collapsed(readBytes(GLIDWERK_DATA_DIR "/glidwerk.txt"));
    const std::regex firstRange("-?[0-9]+(,[0-9]+)? bis -?[0-9]+(,[0-9]+)?");
    for (const flugprofil::ProfileKey* key : flugprofil::profileKeys()) {
        const std::string name = utf8(key->name);
        SCOPED_TRACE(name);
        const size_t at = help.find(" " + name + " ");
        const size_t atComma = help.find(" " + name + ",");
        // npos is the largest size_t, so min takes whichever spelling was found, the earlier if
        // both were, and gives npos only when neither was.
        const size_t from = std::min(at, atComma);
        ASSERT_NE(from, std::string::npos);
        std::smatch m;
        // The match holds iterators into this string, so it must be a named variable that outlives
        // m.
        const std::string after = help.substr(from);
        ASSERT_TRUE(std::regex_search(after, m, firstRange));
        EXPECT_EQ(m.str(0), range(key->quantity, u","));
    }
}

// The settings page's table: | `keys` | use | range | default |.
TEST(Limits, TheSettingsPageListsEveryKeyWithItsRangeAndDefault) {
    const std::string page = readBytes(GLIDWERK_DOCS_DIR "/settings-file.md");
    for (const flugprofil::ProfileKey* key : flugprofil::profileKeys()) {
        const std::string name = "`" + utf8(key->name) + "`";
        SCOPED_TRACE(name);
        const size_t at = page.find(name);
        ASSERT_NE(at, std::string::npos);
        // On the page's first line rfind gives npos, and adding 1 wraps it to 0, the right start.
        const size_t start = page.rfind('\n', at) + 1;
        const std::string row = page.substr(start, page.find('\n', at) - start);
        std::vector<std::string> cells;
        // Starting at 1 skips the leading bar. Each cell needs one space of padding on both sides:
        // in "| `K` |" i is 1 and bar is 6, so substr(2, 3) gives "`K`".
        for (size_t i = 1, bar; (bar = row.find('|', i)) != std::string::npos; i = bar + 1)
            cells.push_back(row.substr(i + 1, bar - i - 2));
        ASSERT_EQ(cells.size(), 4u) << row;
        std::string want = range(key->quantity, u".");
        want.replace(want.find(" bis "), 5, " to ");
        EXPECT_EQ(cells[2], want);
        numbers::setFormat({u".", u"-"});
        // The page is compared with the default rounded to a whole number.
        EXPECT_EQ(cells[3], key->fallback ? utf8(numbers::intText(std::llround(*key->fallback)))
                                          : std::string("none"));
    }
}

// The live link's keys, and the words its lines use, are explained where
// pilots look: the help text and the settings page.
TEST(Limits, TheLinksKeysAndWordsAreExplained) {
    const std::string help = collapsed(readBytes(GLIDWERK_DATA_DIR "/glidwerk.txt"));
    const std::string page = readBytes(GLIDWERK_DOCS_DIR "/settings-file.md");
    std::vector<Text> keys{keys::SimSource, keys::SimTodWarnSeconds, keys::WebView};
    for (const simlink::SourceRow& row : simlink::sources())
        keys.push_back(row.key);
    for (const Text& key : keys) {
        EXPECT_NE(help.find(" " + utf8(key) + " "), std::string::npos) << utf8(key);
        // Here the key must fill its cell alone, while the table test above also accepts a cell
        // shared by several keys.
        EXPECT_NE(page.find("| `" + utf8(key) + "` |"), std::string::npos) << utf8(key);
    }
    for (const char* word : {"zu tief", "(Simulator)", "Restentfernung gekoppelt", "TOD jetzt"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

} // namespace
