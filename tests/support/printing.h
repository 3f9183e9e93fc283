// Readable values in failure messages and test names: QStrings as text, and
// the case tables of parameterised tests by their names.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
