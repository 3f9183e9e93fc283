// One scenario file: parsed, then run from a clean program state.
#pragma once

#include <QStringList>

namespace scenario {

struct Result {
    QStringList failures; // "FILE:LINE: ..." lines
    bool parseError = false;
};

Result runFile(const QString& path);

} // namespace scenario
