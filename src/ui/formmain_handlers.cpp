#include "ui/formmain_handlers.h"

#include "app/globals.h"
#include "app/init.h"
#include "base/controls.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/tools.h"
#include "calc/berechnungen.h"
#include "settings/api.h"
#include "settings/keys.h"
#include "settings/profile.h"
#include "ui/api_system.h"
#include "ui/formprofil_handlers.h"
#include "ui/layout.h"

#include <cmath>

namespace FormMain {

using berechnungen::FieldRate;
using globals::MainForm;
using platform::System;

namespace {

const Text Spinner = u"VScrollRate";
const Text List = u"flugzeug";

// A text written to the spinner is read by the locale and rounded; 13, 6 or
// 380 leave it as it was.
void setSpinnerFromText(const Text& text) {
    MainForm->setSpinnerValue(Spinner, numbers::toInt16(numbers::toDouble(text)));
}

// Compared in whole pixels, the unit the window is placed in: a stored value
// that is no whole number of pixels does not count as moved.
bool moved(double now, int32_t stored) {
    return std::lround(now / TwipsPerPixel) != std::lround(stored / TwipsPerPixel);
}

// Whether the integer read gives the edge back as a stored position: beyond
// the 16-bit range (a window on a second monitor far right) it would read as
// "none" and never be saved again, so the old value is kept instead.
bool storable(double edge) {
    const double whole = std::trunc(edge);
    return whole >= -32768 && whole <= 32767 && whole != -1;
}

// Whole twips, as the integer read takes them back: at a DPI that does not
// divide 1440 an edge lies between two twips.
Text wholeTwips(double edge) {
    return numbers::fileText(numbers::toSingle(std::nearbyint(edge)));
}

} // namespace

void Form_Load() {
    tools::trap(u"Form_Load", [] {
        init::InitApp(layout::formMainTextReads());
        MainForm->show();
        FocusDefaultEditingItem();
    });
}

void Form_Unload() {
    FormProfil::Schliessen(); // the live link ends with the program
    tools::trap(u"Form_Unload", [] {
        if (init::StoredPlaceKept(MainForm->left(), MainForm->top()))
            return; // not moved since it opened away from a place no monitor shows
        // Both edges in one write: two instances closing at once leave the
        // place of one of them, never the left of one and the top of the other.
        std::vector<profile::KeyValue> place;
        const double left = MainForm->left();
        if (globals::WindowPosX != -1 && moved(left, globals::WindowPosX) && storable(left))
            place.push_back({keys::WindowPositionX, wholeTwips(left)});
        const double top = MainForm->top();
        if (globals::WindowPosY != -1 && moved(top, globals::WindowPosY) && storable(top))
            place.push_back({keys::WindowPositionY, wholeTwips(top)});
        if (!place.empty())
            profile::writeStrings(globals::IniFile, keys::Common, place);
    });
}

void FocusDefaultEditingItem() {
    tools::trap(u"FocusDefaultEditingItem", [] {
        const Text item =
            api::API_GetProfileString(globals::IniFile, keys::Common, keys::DefaultItemForEditing);
        static const Text Fields[] = {berechnungen::FieldDistance, berechnungen::FieldHeight,
                                      berechnungen::FieldVelocity, berechnungen::FieldRate};
        for (int i = 0; i < 4; ++i) {
            if (item == numbers::intText(i)) {
                MainForm->setFocus(Fields[i]);
                return;
            }
        }
        System->beep();
        System->messageBox(u"Illegal Value for ini-value DefaultItemForEditing !", tools::AppTitle,
                           MessageIcon::Stop);
    });
}

void entfernung_Change() {
    berechnungen::Berechne(berechnungen::TagDistance);
}
void hoehe_Change() {
    berechnungen::Berechne(berechnungen::TagHeight);
}
void geschwindigkeit_Change() {
    berechnungen::Berechne(berechnungen::TagVelocity);
}

void rate_Change() {
    tools::trap(
        u"rate_Change",
        [] {
            berechnungen::Berechne(berechnungen::TagRate);
            // The spinner follows every change of the rate, also inside a running recalculation.
            setSpinnerFromText(MainForm->text(FieldRate));
        },
        [](int number) {
            return number == err::InvalidPropertyValue; // -32768: the spinner keeps its value
        });
}

void VScrollRate_Change() {
    tools::trap(
        u"VScrollRate_Change",
        [] {
            const double r = numbers::toDouble(MainForm->text(FieldRate));
            const double v = MainForm->spinnerValue(Spinner);
            // The spinner's step mirrored onto the rate: the upper arrow lowers the
            // spinner's value and so raises the rate.
            const double s = r + (r - v);
            int16_t x = numbers::toInt16(s);
            if (x <= 0) {
                MainForm->setSpinnerValue(Spinner, 0);
                x = 0;
            }
            MainForm->setText(FieldRate, numbers::intText(x));
        },
        [](int number) {
            if (number != err::Overflow)
                return false;
            MainForm->setText(FieldRate, u"32766");
            MainForm->setSpinnerValue(Spinner, 32766);
            return true;
        });
}

void flugzeug_Click() {
    tools::trap(u"flugzeug_Click", [] {
        const Text name = MainForm->text(List);
        if (name.empty()) {
            init::SetPlaneValues(keys::Common);
            MainForm->setText(u"info", Text());
        } else {
            init::SetPlaneValues(name);
        }
    });
    FormProfil::Hauptfenster_Change();
}

void pbProfil_Click() {
    FormProfil::Anzeigen();
}

void Option2_Click(int16_t) {
    // With no aircraft chosen there is no approach or departure speed and no
    // notes: the switch leaves the user's fields alone.
    const Text plane = MainForm->text(List);
    if (!plane.empty())
        init::SetPlaneInfoTexte(plane);
    FormProfil::Hauptfenster_Change();
}

void pbDefault_Click() {
    tools::trap(u"pbDefault_Click", [] {
        const Text quote = u"\"";
        const Text name = MainForm->text(List);
        // A name the next start could not read back whole would find no
        // section: it is not stored.
        if (profile::valueBytes(globals::IniFile, name) > api::ValueBufferSize - 1) {
            System->messageBox(keys::IniFileName +
                                   u": Der Flugzeugname ist zu lang, um ihn als "
                                   u"Vorgabe zu speichern (höchstens " +
                                   numbers::intText(api::ValueBufferSize - 1) + u" Zeichen) !",
                               tools::AppTitle, MessageIcon::Stop);
            return;
        }
        // The one write the user asks for: a failure is said, not passed over.
        const profile::Written written = profile::writeStrings(
            globals::IniFile, keys::Common, {{keys::DefaultPlane, quote + name + quote}});
        if (written == profile::Written::Busy)
            System->messageBox(keys::IniFileName +
                                   u": Die Datei ist gerade in Gebrauch oder lässt sich nicht "
                                   u"sperren; Vorgabe-Flugzeug nicht gespeichert !\n\n" +
                                   globals::IniFile,
                               tools::AppTitle, MessageIcon::Stop);
        else if (written == profile::Written::Failed)
            System->messageBox(keys::IniFileName +
                                   u": Vorgabe-Flugzeug kann nicht gespeichert werden !\n\n" +
                                   globals::IniFile,
                               tools::AppTitle, MessageIcon::Stop);
    });
}

void pbMore_Click() {
    tools::trap(u"pbMore_Click", [] {
        init::SetWindowState(MainForm->text(u"pbMore") == u"<" ? api::False : api::True);
    });
}

void pbInfo_Click() {
    tools::trap(u"pbInfo_Click", [] {
        // The directory's last character is not looked at.
        Show_DokuDatei(System->exeDir() + System->pathSeparator() + keys::HelpFileName);
    });
}

void pbIni_Click() {
    tools::trap(u"pbIni_Click", [] { Show_DokuDatei(globals::IniFile); });
}

void pbCopyright_Click() {
    tools::trap(u"pbCopyright_Click", [] {
        const VersionFacts v = System->version();
        const Text crlf = u"\r\n";
        const Text text = System->exeName() + System->exeExtension() + u" V " +
                          numbers::intText(v.major) + u'.' + numbers::intText(v.minor) + u'.' +
                          numbers::intText(v.revision) + crlf + crlf + u"by " + v.companyName +
                          u": " + v.legalCopyright + u' ' + v.legalTrademarks + crlf + crlf +
                          v.comments;
        // A system install keeps the user's settings away from the program:
        // say where, since the folder beside the program holds only the delivered file.
        const Text where = globals::SystemInstall() && !globals::IniFile.empty()
                               ? crlf + crlf + u"Einstellungen: " + globals::IniFile
                               : Text();
        System->messageBox(text + where, tools::AppTitle, MessageIcon::None);
    });
}

void Show_DokuDatei(const Text& path) {
    // A document that does not open says which one, and what would open it.
    auto opening = [&](int number) {
        if (number != err::FileNotFound && number != err::NoOpener && number != err::OpenerFailed)
            return false;
        const Text hint = System->openerHint(number);
        tools::ShowError(u"Show_DokuDatei",
                         u"Datei: " + path + (hint.empty() ? Text() : u"\n" + hint));
        return true;
    };
    tools::trap(
        u"Show_DokuDatei",
        [&] {
            if (api::API_Is_WindowsNT_Running() != 0) {
                System->launch(u"cmd.exe /C", path, ShowMinNoActive);
            } else {
                const Text remembered = System->currentDir();
                System->setCurrentDir(api::API_GetWindowsDirectory());
                System->launch(u"start", path, ShowMaximized);
                System->setCurrentDir(remembered);
            }
        },
        opening);
}

} // namespace FormMain
