// The designed window's table itself: what the shells rely on when they
// build from it.
#include "base/text.h"
#include "settings/keys.h"
#include "ui/layout.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

const layout::Window& form = layout::formMain();

TEST(Layout, NamesAreUniqueAndEveryReferenceNamesARow) {
    std::set<std::string> names;
    for (const layout::Control& c : form)
        EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
    for (const layout::Control& c : form) {
        if (c.container) {
            const layout::Control* frame = layout::find(form, text::fromLatin1(c.container));
            ASSERT_NE(frame, nullptr) << c.name;
            EXPECT_EQ(frame->kind, layout::Kind::Frame) << c.name;
            // Inside it: the Qt window places it relative to the frame.
            EXPECT_GE(c.place.left, frame->place.left) << c.name;
            EXPECT_GE(c.place.top, frame->place.top) << c.name;
            EXPECT_LE(c.place.left + c.place.width, frame->place.left + frame->place.width)
                << c.name;
        }
    }
    for (const layout::Wire& w : layout::formMainWiring())
        EXPECT_NE(layout::find(form, text::fromLatin1(w.control)), nullptr) << w.control;
    for (const keys::WindowText& t : layout::formMainTextReads()) {
        EXPECT_NE(layout::find(form, text::fromLatin1(t.control)), nullptr) << t.control;
        EXPECT_NE(t.key, nullptr) << t.control; // every text read has its key in the row
    }
}

// The Win32 dialog manager takes a label's access key to the next Tab stop
// after the label, so a buddy must be the very next row.
TEST(Layout, ALabelsBuddyIsTheNextRow) {
    for (const layout::Control* c = form.begin(); c != form.end(); ++c) {
        if (!c->buddy)
            continue;
        EXPECT_EQ(c->kind, layout::Kind::Label) << c->name;
        ASSERT_NE(c + 1, form.end()) << c->name;
        EXPECT_STREQ((c + 1)->name, c->buddy);
        EXPECT_TRUE(layout::isTabStop((c + 1)->kind)) << c->buddy;
    }
}

// Every control whose event the program handles has a wire, and no two
// controls share one.
TEST(Layout, FieldsSpinnerListAndButtonsAreWired) {
    for (const layout::Control& c : form) {
        const bool handled = c.kind == layout::Kind::Field || c.kind == layout::Kind::Spinner ||
                             c.kind == layout::Kind::List || c.kind == layout::Kind::Button;
        if (handled) {
            EXPECT_NE(layout::wireOf(layout::formMainWiring(), text::fromLatin1(c.name)), nullptr)
                << c.name;
        }
    }
    EXPECT_EQ(layout::wireOf(layout::formMainWiring(), u"Option1(0)"), nullptr);
    EXPECT_EQ(layout::find(form, u"nosuch"), nullptr);
    EXPECT_EQ(layout::find(form, u"Option1("), nullptr); // a prefix is not a name
}

} // namespace
