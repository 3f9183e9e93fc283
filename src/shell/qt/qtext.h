// The one place where the core's texts and Qt's meet: both are UTF-16, so a
// conversion is a plain copy of the code units.
#pragma once

#include "base/text.h"

#include <QString>
#include <QStringView>

inline QString toQt(TextView text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline QStringView toQtView(TextView text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

inline Text fromQt(QStringView text) {
    return Text(text.utf16(), static_cast<size_t>(text.size()));
}
