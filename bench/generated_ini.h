// A settings file of many aircraft sections, generated once per size into a
// temporary folder for the benchmarks.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <map>

namespace bench {

inline QString generatedSettings(int sections) {
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    auto it = made.find(sections);
    if (it != made.end())
        return it->second;
    QByteArray out = "[COMMON]\r\nDefaultItemForCalculation=3\r\nDefaultItemForEditing=1\r\n"
                     "DefaultHeight=3000\r\nDefaultVelocity=120\r\nDefaultRate=600\r\n";
    for (int i = 0; i < sections; ++i) {
        out += "\r\n[Flugzeug " + QByteArray::number(i) +
               "]\r\nDefaultHeight=3000\r\nDefaultVelocity=120\r\n"
               "DefaultRate=700\r\nDefaultVelocityApproach=90\r\nDefaultVelocityDeparture=100\r\n"
               "TextRunwayLength=Landung ca. 1500 m, Start ca. 2100 m\r\nTextFlapSpeeds=Klappen 1 "
               "bis 215 KIAS\r\n"
               "TextSpeedInfoApproach=Vapp ca. 135 KIAS\r\nTextLandingConfiguration=Fahrwerk aus, "
               "Klappen voll\r\n"
               "TextStartConfiguration=Klappen 1+F\r\nTextSpeedInfoDeparture=V2 ca. 150 KIAS\r\n";
    }
    const QString path = dir.filePath(QStringLiteral("s%1.ini").arg(sections));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
        qFatal("cannot write %s", qPrintable(path));
    return made[sections] = path;
}

inline QString sectionName(int i) {
    return QStringLiteral("Flugzeug %1").arg(i);
}

} // namespace bench
