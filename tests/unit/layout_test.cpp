// The designed windows' tables themselves: what the shells rely on when
// they build from them, for both windows.
#include "base/text.h"
#include "files.h"
#include "layoutforms.h"
#include "settings/keys.h"
#include "ui/layout.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace {

using layoutforms::Form;

class Layout : public ::testing::TestWithParam<Form> {
protected:
    const layout::Window& form() const { return GetParam().window(); }
    const layout::Wiring& wiring() const { return GetParam().wiring(); }
    const layout::Control* row(const char* name) const {
        return name ? layout::find(form(), text::fromLatin1(name)) : nullptr;
    }
};

TEST_P(Layout, NamesAreUniqueAndEveryReferenceNamesARow) {
    std::set<std::string> names;
    for (const layout::Control& c : form())
        EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
    for (const layout::Control& c : form()) {
        SCOPED_TRACE(c.name);
        if (c.container) {
            const layout::Control* frame = row(c.container);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->kind, layout::Kind::Frame);
            // Inside it: the Qt window places it relative to the frame.
            EXPECT_GE(c.place.left, frame->place.left);
            EXPECT_GE(c.place.top, frame->place.top);
            EXPECT_LE(c.place.left + c.place.width, frame->place.left + frame->place.width);
        }
        // What names a control is a label, the column's a label without a key target.
        if (c.namedBy.label) {
            ASSERT_NE(row(c.namedBy.label), nullptr);
            EXPECT_EQ(row(c.namedBy.label)->kind, layout::Kind::Label);
        }
        if (c.namedBy.column) {
            ASSERT_NE(row(c.namedBy.column), nullptr);
            EXPECT_TRUE(row(c.namedBy.column)->flags & layout::NoKeyTarget);
        }
        // A label's buddy is named by it.
        if (c.buddy) {
            EXPECT_STREQ(row(c.buddy)->namedBy.label, c.name);
        }
    }
    for (const layout::Wire& w : wiring())
        EXPECT_NE(row(w.control), nullptr) << w.control;
}

// Every key of the window's texts names one text of one control.
TEST_P(Layout, EachTextKeyIsOnce) {
    std::set<std::string> keys;
    for (const layout::Control& c : form())
        for (const char* key : {c.keys.caption, c.keys.tooltip})
            if (key) {
                EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
            }
    EXPECT_GE(keys.size(), 19u);
}

// Every key that replaces a caption or tooltip is named in the help text,
// where a user looks for what his file may say.
TEST_P(Layout, EachTextKeyIsNamedInTheHelp) {
    const std::string help = readBytes(GLIDWERK_DATA_DIR "/glidwerk.txt");
    for (const layout::Control& c : form())
        for (const char* key : {c.keys.caption, c.keys.tooltip})
            if (key) {
                const std::regex word(std::string("\\b") + key + "\\b");
                EXPECT_TRUE(std::regex_search(help, word)) << key;
            }
}

// The Win32 dialog manager takes a label's access key to the next Tab stop
// after the label, so a buddy must be the very next row.
TEST_P(Layout, ALabelsBuddyIsTheNextRow) {
    for (const layout::Control* c = form().begin(); c != form().end(); ++c) {
        if (!c->buddy)
            continue;
        EXPECT_EQ(c->kind, layout::Kind::Label) << c->name;
        ASSERT_NE(c + 1, form().end()) << c->name;
        EXPECT_STREQ((c + 1)->name, c->buddy);
        EXPECT_TRUE(layout::isTabStop((c + 1)->kind)) << c->buddy;
    }
}

// Every control whose event the program handles has a wire, and no two
// controls share one: in the main window Departure/Approach but not the
// calculation options (their choice takes effect with the next edit); in the
// profile window every input, since each recomputes it.
TEST_P(Layout, TheHandledControlsAreWired) {
    std::set<std::string> wired;
    for (const layout::Wire& w : wiring())
        EXPECT_TRUE(wired.insert(w.control).second) << "twice: " << w.control;
    for (const layout::Control& c : form()) {
        const bool profile = &form() == &layout::formProfil();
        const bool option =
            c.kind == layout::Kind::Option &&
            (profile || layout::optionGroup(text::fromLatin1(c.name)) == u"Option2");
        const bool input = c.kind == layout::Kind::Field || c.kind == layout::Kind::Spinner ||
                           c.kind == layout::Kind::List || c.kind == layout::Kind::Button ||
                           option || (profile && c.kind == layout::Kind::Check);
        EXPECT_EQ(wired.count(c.name) == 1, input) << c.name;
    }
    EXPECT_EQ(layout::find(form(), u"nosuch"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, Layout, ::testing::ValuesIn(layoutforms::All),
                         [](const auto& info) { return layoutforms::nameOf(info.param); });

// The main window's texts are read in the design's order, each by its row's key.
TEST(LayoutTexts, TheMainWindowsTextsAreReadByTheirRowsKeys) {
    const std::vector<keys::WindowText>& reads = layout::formMainTextReads();
    ASSERT_EQ(reads.size(), 19u);
    EXPECT_STREQ(reads.front().key, "LabelDistance");
    EXPECT_STREQ(reads.back().key, "TooltipPlane");
    for (const keys::WindowText& t : reads) {
        const layout::Control* c = layout::find(layout::formMain(), text::fromLatin1(t.control));
        ASSERT_NE(c, nullptr) << t.control;
        EXPECT_STREQ(t.key, t.tooltip ? c->keys.tooltip : c->keys.caption);
    }
}

TEST(LayoutHelpers, OptionGroupsKeyMarksAndNaming) {
    EXPECT_EQ(layout::optionGroup(u"Option1(2)"), u"Option1");
    EXPECT_EQ(layout::optionGroup(u"Option3(0)"), u"Option3");
    EXPECT_EQ(layout::withoutKeyMark(u"&Entfernung"), u"Entfernung");
    EXPECT_EQ(layout::withoutKeyMark(u"Flug && Sim"), u"Flug & Sim");
    EXPECT_EQ(layout::withoutKeyMark(u"Ende&"), u"Ende&");
    const layout::Naming band = layout::namingOf(layout::formProfil(), u"p_gs_mitte");
    ASSERT_NE(band.label, nullptr);
    ASSERT_NE(band.column, nullptr);
    EXPECT_STREQ(band.label->name, "LabelProfileBandGs");
    EXPECT_STREQ(band.column->name, "LabelProfileMiddle");
    EXPECT_EQ(layout::namingOf(layout::formProfil(), u"p_bild").label, nullptr);
}

} // namespace

namespace {

// The result's columns: the designed stops where the cells fit; a wider
// cell moves its column's end and every stop after it, so the rows stay in
// line; a line's last cell and a line without a TAB move nothing.
TEST(LayoutTabStops, EachColumnEndsAfterItsWidestCell) {
    const auto width = [](TextView cell) { return static_cast<int>(cell.size()) * 7; };
    const double perTwip = 1 / 15.0;
    std::vector<int> designed;
    for (int t : layout::OutputTabs)
        designed.push_back(static_cast<int>(t * perTwip + 0.5));
    EXPECT_EQ(
        layout::tabStops(u"Sinkflug 35800 → 3000 ft: a line with no TAB at all, and long\n"
                         u"oben\t35800–31830\tM0,77\n0,0\t3000\tZiel der Reise, lang und breit",
                         width, 6, perTwip),
        designed);
    // "18600–18930" (11 cells of 7 px) in the rate column, the sixth.
    const std::vector<int> wide = layout::tabStops(
        u"Band\tHöhe ft\tFahrt\tTAS kt\tGS kt\tft/min\tWinkel °\tNM\tmin\r\n"
        u"oben\t35800–31830\tM0,77\t442–450\t442–450\t18600–18930\t2,98\t12,6\t1:41",
        width, 6, perTwip);
    ASSERT_EQ(wide.size(), designed.size());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(wide[i], designed[i]) << i;
    EXPECT_EQ(wide[5], designed[4] + 11 * 7 + 6);
    EXPECT_GT(wide[5], designed[5]);
    // The cells after it still fit their columns: "2,98", "12,6".
    EXPECT_GE(wide[6] - wide[5], 4 * 7 + 6);
    EXPECT_GE(wide[7] - wide[6], 4 * 7 + 6);
    for (size_t i = 0; i < wide.size(); ++i)
        EXPECT_GE(wide[i], designed[i]) << i;
}

} // namespace
