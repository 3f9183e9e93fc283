#include "app/globals.h"

#include "base/controls.h"
#include "base/errors.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/tools.h"
#include "calc/berechnungen.h"
#include "settings/api.h"
#include "settings/keys.h"
#include "settings/profile.h"

namespace globals {

using platform::System;

Controls* MainForm = nullptr;
OptionArray CalcOptions;
Text IniFile;
Text DefaultPlaneName;
int32_t WindowPosX = -1;
int32_t WindowPosY = -1;
Controls* ProfilForm = nullptr;
std::function<Controls*()> MakeProfilForm;
std::unique_ptr<WindowState> ProfilState;

// "Option1(2)". The names of the first ten members are kept, since every
// recalculation asks for several options by name.
static const Text& member(const Text& array, int index) {
    static Text cachedArray;
    static Text cached[10];
    static Text other;
    if (index < 0 || index > 9)
        return other = array + u'(' + numbers::intText(index) + u')';
    if (array != cachedArray) {
        cachedArray = array;
        for (int i = 0; i < 10; ++i)
            cached[i] = array + u'(' + static_cast<char16_t>(u'0' + i) + u')';
    }
    return cached[index];
}

bool OptionArray::selected(int index) const {
    return MainForm->isSelected(member(name, index));
}

void OptionArray::select(int index) const {
    MainForm->select(member(name, index));
}

void reset(Controls* window, Platform* system, std::function<Controls*()> makeProfilForm) {
    // Before the platform changes: a live link in it still holds the old one.
    ProfilState.reset();
    MainForm = window;
    ProfilForm = nullptr;
    MakeProfilForm = std::move(makeProfilForm);
    System = system;
    CalcOptions = OptionArray{};
    IniFile.clear();
    DefaultPlaneName.clear();
    WindowPosX = -1;
    WindowPosY = -1;
    berechnungen::resetState();
    if (system)
        numbers::setFormat(system->numberFormat());
}

void SetGlobals() {
    tools::trap(u"SetGlobals", [] {
        // The user's number format as it stands at start.
        numbers::setFormat(System->numberFormat());
        CalcOptions = OptionArray{u"Option1"};
        IniFile = Get_Inifile();
        DefaultPlaneName = api::API_GetProfileString(IniFile, keys::Common, keys::DefaultPlane);
    });
}

bool SystemInstall() {
    try {
        System->fileLength(tools::Add_AppPath(keys::SystemInstallMarker));
        return true;
    } catch (const err::Error&) {
        return false;
    }
}

namespace {

bool exists(const Text& path) {
    try {
        System->fileLength(path);
        return true;
    } catch (const err::Error&) {
        return false;
    }
}

// Makes the settings file at `path` from the delivered one, under the hold
// of every write, so two first starts make one copy; true when it is there.
bool copyDelivered(const Text& delivered, const Text& folder, const Text& path) {
    std::string bytes;
    if (System->readFile(delivered, bytes) != ReadResult::Ok || !System->makeDir(folder))
        return false;
    const auto hold = System->holdForWriting(path);
    return hold && (exists(path) || System->writeFile(path, bytes));
}

// The delivered file beside the program: the packages' copy, else (a
// system install of an earlier layout) the settings file itself.
Text deliveredFile() {
    const Text copy = tools::Add_AppPath(keys::DeliveredIniFileName);
    return exists(copy) ? copy : tools::Add_AppPath(keys::IniFileName);
}

// A portable installation's file the user takes into the system install,
// asked once, at the first start: his aircraft, default and window place.
// The newest is offered; true when it was copied.
bool takenOver(const Text& folder, const Text& path) {
    const std::vector<Text> found = System->portableSettingsFiles();
    if (found.empty())
        return false;
    const Text& portable = found.front();
    return System->ask(u"Gefunden: die Einstellungen einer entpackten glidwerk-Ausgabe\n\n" +
                           portable +
                           u"\n\nIhre Flugzeuge, die Vorgabe und die Fensterposition von "
                           u"dort übernehmen? Die Datei dort bleibt, wie sie ist.\n\n"
                           u"Nein: die mitgelieferten Einstellungen.",
                       tools::AppTitle) &&
           copyDelivered(portable, folder, path);
}

// The user's settings file of a system install, copied from the delivered
// one (or, asked, from a portable installation's) when there is none yet. Empty after saying why
// when it cannot be made; the delivered path when that file is missing, so the report names it.
Text userSettingsFile() {
    const Text delivered = deliveredFile();
    const Text configDir = System->userConfigDir();
    if (configDir.empty()) {
        System->messageBox(keys::IniFileName +
                               u": Kein Ordner für die eigenen Einstellungen bekannt (HOME) !",
                           tools::AppTitle, MessageIcon::Stop);
        return Text();
    }
    const Text sep = System->pathSeparator();
    const Text folder = configDir + sep + keys::UserSettingsFolder;
    const Text path = folder + sep + keys::IniFileName;
    if (exists(path))
        return path;
    if (!exists(delivered))
        return delivered;
    if (takenOver(folder, path))
        return path;
    if (!copyDelivered(delivered, folder, path)) {
        System->messageBox(keys::IniFileName +
                               u": Eigene Einstellungsdatei kann nicht angelegt werden !\n\n" +
                               path,
                           tools::AppTitle, MessageIcon::Stop);
        return Text();
    }
    return path;
}

// What a start did not take from the records of stopped writes: the user
// learns of a foreign one (it stays, for him to look at) and of a stale one.
void tellSkipped(const Text& path, const std::vector<UndoNote>& notes) {
    for (const UndoNote& note : notes) {
        const Text why =
            note.reason == UndoSkip::NotOurs
                ? u": Eine Sicherungskopie eines abgebrochenen Schreibvorgangs wurde nicht "
                  u"verwendet: Sie stammt nicht von diesem Benutzer (anderer Besitzer, "
                  u"fremde Schreibrechte oder ein Verweis). Sie bleibt liegen."
                : u": Ein abgebrochener Schreibvorgang wurde nicht zurückgenommen, denn die "
                  u"Datei wurde seither geändert. Sie bleibt, wie sie ist; die veraltete "
                  u"Sicherungskopie ist entfernt.";
        System->messageBox(keys::IniFileName + why + u"\n\nDatei: " + path +
                               u"\nSicherungskopie: " + note.record,
                           tools::AppTitle, MessageIcon::None);
    }
}

} // namespace

Text Get_Inifile() {
    // The trap's title carries the path as far as it was built, so it is
    // written out here rather than armed with a fixed title.
    Text path;
    Text result;
    try {
        path = tools::Add_AppPath(keys::IniFileName);
        if (SystemInstall()) {
            path = userSettingsFile();
            if (path.empty())
                return result;
        } else if (!exists(path)) {
            // A folder unpacked from a package: its first start makes the
            // user's file from the delivered one (a missing one is reported below).
            copyDelivered(tools::Add_AppPath(keys::DeliveredIniFileName), System->exeDir(), path);
        }
        // A write in place that was stopped is finished before the first read.
        tellSkipped(path, System->finishInterruptedWrite(path));
        System->fileLength(path); // only whether the file exists matters
        if (!profile::readable(path)) {
            // Not the same as a file without [COMMON]: say what is wrong and where.
            System->messageBox(keys::IniFileName + u": Datei kann nicht gelesen werden !\n\n" +
                                   path,
                               tools::AppTitle, MessageIcon::Stop);
            return result;
        }
        result = path;
    } catch (const err::Error& e) {
        tools::detail::CurrentError current(e.number);
        // A missing file is named below the text too: a title bar may cut it.
        if ((e.number == err::FileNotFound || e.number == err::LinkLoop) && !path.empty())
            tools::ShowError(u"Get_Inifile: " + path, path);
        else
            tools::ShowError(u"Get_Inifile: " + path);
        result.clear();
    }
    return result;
}

} // namespace globals
