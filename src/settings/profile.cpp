#include "settings/profile.h"

#include "settings/inifile.h"
#include "settings/safefile.h"

#include <QFile>
#include <algorithm>

namespace profile {

namespace {

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// One read of the whole file; empty when it cannot be read.
ini::Loaded readFile(const QString& path) {
    std::string raw;
    safefile::readWhole(nativePath(path), raw);
    return ini::load(std::move(raw));
}

// Cuts to at most max bytes without splitting a UTF-8 sequence of a UTF-8 file.
std::string_view cut(std::string_view value, size_t max, bool utf8) {
    if (value.size() <= max)
        return value;
    std::string_view head = value.substr(0, max);
    if (utf8)
        while (!head.empty() && !ini::isUtf8(head))
            head.remove_suffix(1);
    return head;
}

} // namespace

long long getInt(const QString& path, const QString& section, const QString& key, int fallback) {
    const ini::Loaded file = readFile(path);
    const auto value = ini::findValue(file.file(), ini::Name(section), ini::Name(key));
    if (!value || value->empty())
        return fallback;
    return ini::leadingInteger(*value);
}

Text getString(const QString& path, const QString& section, const QString& key,
               const QString& fallback, int size) {
    const ini::Loaded loaded = readFile(path);
    const ini::File file = loaded.file();
    const auto value = ini::findValue(file, ini::Name(section), ini::Name(key));
    if (!value)
        return {fallback.left(size - 1), 0};
    const bool utf8 = file.utf8();
    const std::string_view head = cut(*value, static_cast<size_t>(size - 1), utf8);
    return {ini::decode(head, utf8), static_cast<int>(head.size())};
}

int getSection(const QString& path, const QString& section, int size) {
    const ini::Loaded file = readFile(path);
    const std::string entries = ini::sectionEntries(file.file(), ini::Name(section));
    return static_cast<int>(std::min(entries.size(), static_cast<size_t>(size - 2)));
}

Text getSectionNames(const QString& path, int size) {
    const ini::Loaded loaded = readFile(path);
    const ini::File file = loaded.file();
    Text out;
    size_t used = 0;
    const size_t limit = static_cast<size_t>(size - 2);
    for (std::string_view name : ini::sectionNames(file.bytes())) {
        const bool utf8 = file.utf8();
        if (used + name.size() + 1 > limit) {
            // The Windows function fills the buffer to its end and closes it with two NULs.
            const std::string_view head = cut(name, limit - used, utf8);
            out.text += ini::decode(head, utf8);
            used += head.size();
            out.count = static_cast<int>(used);
            return out;
        }
        out.text += ini::decode(name, utf8);
        out.text += QChar(0);
        used += name.size() + 1;
    }
    out.count = static_cast<int>(used);
    return out;
}

bool readable(const QString& path) {
    std::string ignored;
    return safefile::readWhole(nativePath(path), ignored) != safefile::ReadResult::Unreadable;
}

bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value) {
    if (path.isEmpty())
        return false;
    const std::string native = nativePath(path);
    std::string raw;
    // A file that exists but cannot be read is never overwritten: we would
    // lose what we could not see.
    if (safefile::readWhole(native, raw) == safefile::ReadResult::Unreadable)
        return false;
    const ini::Loaded old = ini::load(std::move(raw));
    if (!old.writable)
        return false;
    const auto updated = ini::withValue(old.file(), section, key, value);
    if (!updated)
        return false;
    return safefile::writeWhole(native, ini::store(*updated, old.encoding));
}

} // namespace profile
