#include "settings/profile.h"

#include "settings/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace profile {

namespace {

// One read of the whole file; empty when it cannot be read.
QByteArray readFile(const QString& path) {
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Cuts to at most max bytes without splitting a UTF-8 sequence of a UTF-8 value.
std::string_view cut(std::string_view value, size_t max) {
    if (value.size() <= max)
        return value;
    std::string_view head = value.substr(0, max);
    if (ini::isUtf8(value))
        while (!head.empty() && !ini::isUtf8(head))
            head.remove_suffix(1);
    return head;
}

} // namespace

long long getInt(const QString& path, const QString& section, const QString& key, int fallback) {
    const QByteArray file = readFile(path);
    const auto value = ini::findValue(view(file), ini::Name(section), ini::Name(key));
    if (!value || value->empty())
        return fallback;
    return ini::leadingInteger(*value);
}

Text getString(const QString& path, const QString& section, const QString& key,
               const QString& fallback, int size) {
    const QByteArray file = readFile(path);
    const auto value = ini::findValue(view(file), ini::Name(section), ini::Name(key));
    if (!value)
        return {fallback.left(size - 1), 0};
    const std::string_view head = cut(*value, static_cast<size_t>(size - 1));
    return {ini::decode(head), static_cast<int>(head.size())};
}

int getSection(const QString& path, const QString& section, int size) {
    const QByteArray file = readFile(path);
    const std::string entries = ini::sectionEntries(view(file), ini::Name(section));
    return static_cast<int>(std::min(entries.size(), static_cast<size_t>(size - 2)));
}

Text getSectionNames(const QString& path, int size) {
    const QByteArray file = readFile(path);
    Text out;
    size_t used = 0;
    const size_t limit = static_cast<size_t>(size - 2);
    for (std::string_view name : ini::sectionNames(view(file))) {
        if (used + name.size() + 1 > limit) {
            // The Windows function fills the buffer to its end and closes it with two NULs.
            const std::string_view head = cut(name, limit - used);
            out.text += ini::decode(head);
            used += head.size();
            out.count = static_cast<int>(used);
            return out;
        }
        out.text += ini::decode(name);
        out.text += QChar(0);
        used += name.size() + 1;
    }
    out.count = static_cast<int>(used);
    return out;
}

bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return false;
    const QByteArray old = readFile(path);
    if (info.exists() && old.isEmpty() && info.size() > 0)
        return false; // exists but cannot be read: never overwrite what we could not see
    const auto updated = ini::withValue(view(old), section, key, value);
    if (!updated)
        return false;
    // A temporary file beside the target, renamed over it: a failed write
    // leaves the old file as it was. A symbolic link stays a link.
    const QString target =
        info.isSymLink() ? (info.exists() ? info.canonicalFilePath() : info.symLinkTarget()) : path;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(updated->data(), static_cast<qint64>(updated->size())) !=
        static_cast<qint64>(updated->size())) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace profile
