#include "app/init.h"

#include "app/globals.h"
#include "calc/berechnungen.h"
#include "calc/numbers.h"
#include "settings/api.h"
#include "settings/keys.h"
#include "ui/controls.h"
#include "ui/platform.h"
#include "ui/tools.h"

namespace init {

using api::API_GetProfileString;
using globals::IniFile;
using globals::MainForm;

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString common(const QString& key) {
    return API_GetProfileString(IniFile, keys::Common, key);
}

void sectionMessage(const QString& section) {
    globals::System->messageBox(keys::IniFileName + QStringLiteral(": Section [") + section +
                                    QStringLiteral("] not found !"),
                                tools::AppTitle, MessageIcon::Stop);
}

// A block of the notes: caption, ": ", text.
QString block(const QString& captionKey, const QString& text) {
    return common(captionKey) + QStringLiteral(": ") + text;
}

const char* const PanelControls[] = {"flugzeug", "Option2(0)",  "Option2(1)", "info",
                                     "pbIni",    "pbCopyright", "pbInfo"};

} // namespace

void InitApp() {
    tools::trap(QStringLiteral("InitApp"), [] {
        globals::SetGlobals();
        GetCommons();
        SetWindowStartupAndPosition();
    });
}

void GetCommons() {
    tools::trap(QStringLiteral("GetCommons"), [] {
        if (!api::API_ExistsProfileSection(IniFile, keys::Common))
            sectionMessage(keys::Common);

        for (const keys::WindowText& t : keys::WindowTexts) {
            const QString value = common(QString::fromLatin1(t.key));
            if (t.tooltip)
                MainForm->setToolTip(QString::fromLatin1(t.control), value);
            else
                MainForm->setText(QString::fromLatin1(t.control), value);
        }

        // Read as a number, so "02" selects Option1(2); the empty text raises 13.
        // A fraction names no member of the array, as 7 does not.
        const double item = numbers::toDouble(common(keys::DefaultItemForCalculation));
        if (item != numbers::wholePart(item))
            err::raise(err::NoSuchControl);
        globals::CalcOptions.select(numbers::toInt16(item));

        if (globals::DefaultPlaneName.isEmpty())
            SetPlaneValues(keys::Common);
        else if (!api::API_ExistsProfileSection(IniFile, globals::DefaultPlaneName))
            sectionMessage(globals::DefaultPlaneName);

        MainForm->setSpinnerValue(
            QStringLiteral("VScrollRate"),
            numbers::toInt16(numbers::toDouble(MainForm->text(berechnungen::FieldRate))));
        berechnungen::Berechne(berechnungen::TagDistance);
        FillPlanesComboBox(globals::DefaultPlaneName);
    });
}

void FillPlanesComboBox(const QString& defaultName) {
    tools::trap(QStringLiteral("FillPlanesComboBox"), [&] {
        const QString list = QStringLiteral("flugzeug");
        const QString names = api::API_GetPrivateProfileSectionNames(IniFile);
        MainForm->listAdd(list, QString());
        int count = 0;
        int chosen = 0;
        // Every name is closed by a NUL; a last piece without one was cut
        // off by the buffer and is left out.
        qsizetype start = 0;
        while (start < names.size()) {
            const qsizetype pos = names.indexOf(QChar(0), start);
            if (pos < 0)
                break;
            const QString name = names.mid(start, pos - start);
            if (name != keys::Common) {
                ++count;
                MainForm->listAdd(list, name);
                if (name == defaultName)
                    chosen = count;
            }
            start = pos + 1;
        }
        MainForm->setListIndex(list, defaultName.isEmpty() ? -1 : chosen);
    });
}

void SetPlaneValues(const QString& section) {
    tools::trap(QStringLiteral("SetPlaneValues"), [&] {
        MainForm->setText(berechnungen::FieldHeight,
                          API_GetProfileString(IniFile, section, keys::DefaultHeight));
        MainForm->setText(berechnungen::FieldVelocity,
                          API_GetProfileString(IniFile, section, keys::DefaultVelocity));
        MainForm->setText(berechnungen::FieldRate,
                          API_GetProfileString(IniFile, section, keys::DefaultRate));
        SetPlaneInfoTexte(section);
    });
}

void SetPlaneInfoTexte(const QString& section) {
    tools::trap(QStringLiteral("SetPlaneInfoTexte"), [&] {
        auto text = [&](const QString& key) { return API_GetProfileString(IniFile, section, key); };
        QString runway = text(keys::TextRunwayLength);
        if (!runway.isEmpty())
            runway = block(keys::LabelRunwayLength, runway) + CrLf + CrLf;
        if (section == keys::Common)
            return; // COMMON has no notes

        QString speed;
        QString notes;
        if (MainForm->isSelected(QStringLiteral("Option2(0)"))) {
            speed = text(keys::DefaultVelocityApproach);
            if (speed.isEmpty())
                speed = text(keys::DefaultVelocity);
            MainForm->setText(berechnungen::FieldVelocity, speed);
            QString flaps = text(keys::TextFlapSpeeds);
            if (!flaps.isEmpty())
                flaps = block(keys::LabelFlapSpeeds, flaps) + CrLf + CrLf;
            const QString speedInfo =
                block(keys::LabelSpeedInfo, text(keys::TextSpeedInfoApproach));
            const QString landing =
                block(keys::LabelLandingConfiguration, text(keys::TextLandingConfiguration));
            notes = runway + flaps + speedInfo + CrLf + CrLf + landing;
        } else {
            speed = text(keys::DefaultVelocityDeparture);
            if (speed.isEmpty())
                speed = text(keys::DefaultVelocity);
            MainForm->setText(berechnungen::FieldVelocity, speed);
            const QString takeoff =
                block(keys::LabelStartConfiguration, text(keys::TextStartConfiguration));
            const QString speedInfo =
                block(keys::LabelSpeedInfo, text(keys::TextSpeedInfoDeparture));
            notes = runway + takeoff + CrLf + CrLf + speedInfo;
        }
        MainForm->setText(QStringLiteral("info"), notes);
    });
}

void SetWindowState(int16_t expanded) {
    tools::trap(QStringLiteral("SetWindowState"), [&] {
        MainForm->setWidth(expanded ? ExpandedWidth : CollapsedWidth);
        MainForm->setText(QStringLiteral("pbMore"),
                          expanded ? QStringLiteral("<") : QStringLiteral(">"));
        for (const char* name : PanelControls)
            MainForm->setVisible(QString::fromLatin1(name), expanded != 0);
    });
}

void SetWindowStartupAndPosition() {
    tools::trap(QStringLiteral("SetWindowStartupAndPosition"), [] {
        SetWindowState(globals::DefaultPlaneName.isEmpty() ? api::False : api::True);
        globals::WindowPosX =
            api::API_GetProfileInt(IniFile, keys::Common, keys::WindowPositionX, -1);
        globals::WindowPosY =
            api::API_GetProfileInt(IniFile, keys::Common, keys::WindowPositionY, -1);
        const double screenWidth = globals::System->screenWidth();
        const double screenHeight = globals::System->screenHeight();
        MainForm->setLeft(globals::WindowPosX == -1 ? screenWidth / 2 - MainForm->width() / 2
                                                    : globals::WindowPosX);
        MainForm->setTop(globals::WindowPosY == -1
                             ? screenHeight / 2 - MainForm->height() / 2 - screenHeight / 8
                             : globals::WindowPosY);
    });
}

} // namespace init
