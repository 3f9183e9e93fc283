/*
 * Prepares the window from the settings file: captions, default option, aircraft list, plane
 * values with notes, width and position. InitApp runs the steps in a fixed order, because the
 * later ones read the IniFile and DefaultPlaneName that SetGlobals fills. GetCommons sets the
 * option and the fields before it starts the calculation. The place where the window opened is
 * remembered, so that StoredPlaceKept can later tell whether it still stands there.
 */
#include "app/init.h"

#include <algorithm>
#include <cmath>

#include "app/globals.h"
#include "base/controls.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/tools.h"
#include "calc/berechnungen.h"
#include "settings/api.h"
#include "settings/keys.h"

namespace init {

using api::API_GetProfileString;
using globals::IniFile;
using globals::MainForm;

namespace {

const Text CrLf = u"\r\n";

Text common(const Text& key) {
    return API_GetProfileString(IniFile, keys::Common, key);
}

void sectionMessage(const Text& section) {
    platform::System->messageBox(keys::IniFileName + u": Section [" + section + u"] not found !",
                                 tools::AppTitle, MessageIcon::Stop);
}

// A block of the notes: caption, ": ", text.
Text block(const Text& captionKey, const Text& text) {
    return common(captionKey) + u": " + text;
}

// The controls that belong to the expanded width. SetWindowState shows and hides them together, so
// a new control in that part of the window needs its name here.
const char* const PanelControls[] = {"flugzeug", "Option2(0)",  "Option2(1)", "info",
                                     "pbIni",    "pbCopyright", "pbInfo"};

} // namespace

void InitApp(const std::vector<keys::WindowText>& texts) {
    tools::trap(u"InitApp", [&] {
        globals::SetGlobals();
        GetCommons(texts);
        SetWindowStartupAndPosition();
    });
}

void GetCommons(const std::vector<keys::WindowText>& texts) {
    tools::trap(u"GetCommons", [&] {
        if (!api::API_ExistsProfileSection(IniFile, keys::Common))
            sectionMessage(keys::Common);

        for (const keys::WindowText& t : texts) {
            const Text value = common(text::fromLatin1(t.key));
            if (t.tooltip)
                MainForm->setToolTip(text::fromLatin1(t.control), value);
            else
                MainForm->setText(text::fromLatin1(t.control), value);
        }

        // Read as a number, so "02" selects Option1(2); the empty text raises 13.
        // A fraction names no member of the array, as 7 does not.
        const double item = numbers::toDouble(common(keys::DefaultItemForCalculation));
        if (item != numbers::wholePart(item))
            err::raise(err::NoSuchControl);
        globals::CalcOptions.select(numbers::toInt16(item));

        if (globals::DefaultPlaneName.empty())
            SetPlaneValues(keys::Common);
        else if (!api::API_ExistsProfileSection(IniFile, globals::DefaultPlaneName))
            sectionMessage(globals::DefaultPlaneName);

        // The spinner follows the rate field's text, so this comes after SetPlaneValues has had
        // its chance to fill that field. The text must be a number, as for the option above.
        MainForm->setSpinnerValue(u"VScrollRate", numbers::toInt16(numbers::toDouble(
                                                      MainForm->text(berechnungen::FieldRate))));
        berechnungen::Berechne(berechnungen::TagDistance);
        FillPlanesComboBox(globals::DefaultPlaneName);
    });
}

// Builds the list as one blank entry followed by the sections other than COMMON, and selects the
// default. With the names COMMON, A and B and the default B, planes becomes A, B and chosen 2,
// which is B's index behind the blank entry.
void FillPlanesComboBox(const Text& defaultName) {
    tools::trap(u"FillPlanesComboBox", [&] {
        const Text list = u"flugzeug";
        const Text names = api::API_GetPrivateProfileSectionNames(IniFile);
        MainForm->listAdd(list, Text());
        // These are views into names, not copies: names must stay alive and unchanged until
        // listAddAll has returned.
        std::vector<TextView> planes;
        int chosen = 0;
        // Every name is closed by a NUL; a last piece without one was cut
        // off by the buffer and is left out.
        size_t start = 0;
        while (start < names.size()) {
            const size_t pos = names.find(u'\0', start);
            if (pos == Text::npos)
                break;
            const TextView name = TextView(names).substr(start, pos - start);
            if (name != keys::Common) {
                planes.push_back(name);
                // The size after push_back is the list index, because the blank entry takes index
                // 0. The comparison is exact, and of two equal names the last one wins.
                if (name == defaultName)
                    chosen = static_cast<int>(planes.size());
            }
            start = pos + 1;
        }
        MainForm->listAddAll(list, planes);
        // An empty default selects nothing (-1), while a default that no section matches leaves
        // chosen at 0, the blank entry.
        MainForm->setListIndex(list, defaultName.empty() ? -1 : chosen);
    });
}

void SetPlaneValues(const Text& section) {
    tools::trap(u"SetPlaneValues", [&] {
        MainForm->setText(berechnungen::FieldHeight,
                          API_GetProfileString(IniFile, section, keys::DefaultHeight));
        MainForm->setText(berechnungen::FieldVelocity,
                          API_GetProfileString(IniFile, section, keys::DefaultVelocity));
        MainForm->setText(berechnungen::FieldRate,
                          API_GetProfileString(IniFile, section, keys::DefaultRate));
        // Must come last: for a plane it overwrites the velocity set above with the approach or
        // departure speed. For COMMON it returns early and DefaultVelocity stands.
        SetPlaneInfoTexte(section);
    });
}

// Picks speed and notes by the state of Option2(0), so a change of that option shows here on the
// next call. The runway and flap blocks vanish with their blank line when their text is empty; the
// other blocks keep their caption even then.
void SetPlaneInfoTexte(const Text& section) {
    tools::trap(u"SetPlaneInfoTexte", [&] {
        auto text = [&](const Text& key) { return API_GetProfileString(IniFile, section, key); };
        Text runway = text(keys::TextRunwayLength);
        if (!runway.empty())
            runway = block(keys::LabelRunwayLength, runway) + CrLf + CrLf;
        if (section == keys::Common)
            return; // COMMON has no notes

        Text speed;
        Text notes;
        if (MainForm->isSelected(u"Option2(0)")) {
            speed = text(keys::DefaultVelocityApproach);
            if (speed.empty())
                speed = text(keys::DefaultVelocity);
            MainForm->setText(berechnungen::FieldVelocity, speed);
            Text flaps = text(keys::TextFlapSpeeds);
            if (!flaps.empty())
                flaps = block(keys::LabelFlapSpeeds, flaps) + CrLf + CrLf;
            const Text speedInfo = block(keys::LabelSpeedInfo, text(keys::TextSpeedInfoApproach));
            const Text landing =
                block(keys::LabelLandingConfiguration, text(keys::TextLandingConfiguration));
            notes = runway + flaps + speedInfo + CrLf + CrLf + landing;
        } else {
            speed = text(keys::DefaultVelocityDeparture);
            if (speed.empty())
                speed = text(keys::DefaultVelocity);
            MainForm->setText(berechnungen::FieldVelocity, speed);
            const Text takeoff =
                block(keys::LabelStartConfiguration, text(keys::TextStartConfiguration));
            const Text speedInfo = block(keys::LabelSpeedInfo, text(keys::TextSpeedInfoDeparture));
            notes = runway + takeoff + CrLf + CrLf + speedInfo;
        }
        MainForm->setText(u"info", notes);
    });
}

void SetWindowState(int16_t expanded) {
    tools::trap(u"SetWindowState", [&] {
        MainForm->setWidth(expanded ? ExpandedWidth : CollapsedWidth);
        MainForm->setText(u"pbMore", expanded ? u"<" : u">");
        for (const char* name : PanelControls)
            MainForm->setVisible(text::fromLatin1(name), expanded != 0);
    });
}

namespace {

bool g_storedPlaceOffScreen = false;
double g_openedLeft = 0, g_openedTop = 0;

// At least half of the window inside one monitor's work area, and the top
// of its title bar in that area too: a window whose title bar stands above
// the screen cannot be moved back by the user.
bool mostlyOnScreen(double left, double top, double width, double height) {
    for (const TwipsRect& a : platform::System->workAreas()) {
        const double w = std::min(left + width, a.left + a.width) - std::max(left, a.left);
        const double h = std::min(top + height, a.top + a.height) - std::max(top, a.top);
        // Both sides must be positive first, since two negative overlaps would multiply to a
        // positive area. A window of 4000 by 3000 with 2000 of its width on the monitor covers
        // 6000000 of 12000000 and just passes.
        if (w > 0 && h > 0 && w * h >= width * height / 2 && top >= a.top && top < a.top + a.height)
            return true;
    }
    return false;
}

} // namespace

// Compares in rounded pixels, so a difference in twips that rounds away does not count as a move.
bool StoredPlaceKept(double left, double top) {
    return g_storedPlaceOffScreen &&
           std::lround(left / TwipsPerPixel) == std::lround(g_openedLeft / TwipsPerPixel) &&
           std::lround(top / TwipsPerPixel) == std::lround(g_openedTop / TwipsPerPixel);
}

void SetWindowStartupAndPosition() {
    tools::trap(u"SetWindowStartupAndPosition", [] {
        // Comes first because the centring below uses the window's width, which this sets.
        SetWindowState(globals::DefaultPlaneName.empty() ? api::False : api::True);
        globals::WindowPosX =
            api::API_GetProfileInt(IniFile, keys::Common, keys::WindowPositionX, -1);
        globals::WindowPosY =
            api::API_GetProfileInt(IniFile, keys::Common, keys::WindowPositionY, -1);
        const double screenWidth = platform::System->screenWidth();
        const double screenHeight = platform::System->screenHeight();
        const double centredLeft = screenWidth / 2 - MainForm->width() / 2;
        // An eighth of the screen above the middle: with a screen height of 16000 and a window
        // height of 4000 this is 8000 - 2000 - 2000 = 4000.
        const double centredTop = screenHeight / 2 - MainForm->height() / 2 - screenHeight / 8;
        // -1 stands for no stored value, and each axis is decided by itself, so one may be stored
        // and the other centred.
        double left = globals::WindowPosX == -1 ? centredLeft : globals::WindowPosX;
        double top = globals::WindowPosY == -1 ? centredTop : globals::WindowPosY;
        // A stored place that a monitor no longer shows (one that has gone
        // away): the window opens where it opens without one, and the stored
        // value stays until the user moves the window.
        g_storedPlaceOffScreen = false;
        if ((globals::WindowPosX != -1 || globals::WindowPosY != -1) &&
            !mostlyOnScreen(left, top, MainForm->width(), MainForm->height())) {
            left = centredLeft;
            top = centredTop;
            g_storedPlaceOffScreen = true;
        }
        MainForm->setLeft(left);
        MainForm->setTop(top);
        // Read back from the window instead of taken from left and top, so StoredPlaceKept
        // compares with the place the window itself reports.
        g_openedLeft = MainForm->left();
        g_openedTop = MainForm->top();
    });
}

} // namespace init
