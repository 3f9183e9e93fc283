#include "settings/api.h"

#include "app/globals.h"
#include "calc/errors.h"
#include "settings/profile.h"
#include "ui/platform.h"
#include "ui/tools.h"

#include <limits>

namespace api {

int16_t API_GetProfileInt(const QString& file, const QString& section, const QString& key,
                          int16_t fallback) {
    int16_t result = 0;
    tools::trap(
        QStringLiteral("API_GetProfileInt"),
        [&] {
            const long long n = profile::getInt(file, section, key, fallback);
            if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max())
                err::raise(err::Overflow);
            result = static_cast<int16_t>(n);
        },
        [&](int number) {
            if (number != err::Overflow)
                return false;
            result = fallback; // a value that does not fit counts as missing
            return true;
        });
    return result;
}

QString API_GetProfileString(const QString& file, const QString& section, const QString& key) {
    QString result;
    tools::trap(QStringLiteral("API_GetProfileString"), [&] {
        result = profile::getString(file, section, key, QString(), ValueBufferSize).text;
    });
    return result;
}

int16_t API_ExistsProfileSection(const QString& file, const QString& section) {
    int16_t result = False;
    tools::trap(QStringLiteral("API_ExistsProfileSection"), [&] {
        result = profile::getSection(file, section, SectionBufferSize) > 0 ? True : False;
    });
    return result;
}

QString API_GetPrivateProfileSectionNames(const QString& file) {
    QString result;
    tools::trap(QStringLiteral("API_GetPrivateProfileSectionNames"), [&] {
        const profile::Text names = profile::getSectionNames(file, SectionNamesBufferSize);
        result = names.count == 0 ? QString() : names.text;
    });
    return result;
}

int16_t API_WriteProfileString(const QString& file, const QString& section, const QString& key,
                               const QString& value) {
    int16_t result = False;
    // Reported under the name of the system function it stands for.
    tools::trap(QStringLiteral("WritePrivateProfileString"),
                [&] { result = profile::writeString(file, section, key, value) ? True : False; });
    return result;
}

} // namespace api

namespace tools {

QString Add_AppPath(const QString& name) {
    QString result;
    trap(QStringLiteral("Add_AppPath"), [&] {
        // The directory's last character is not looked at: a root directory gives two separators.
        result = globals::System->exeDir() + globals::System->pathSeparator() + name;
    });
    return result;
}

} // namespace tools
