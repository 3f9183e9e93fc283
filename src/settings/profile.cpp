#include "settings/profile.h"

#include "base/platform.h"
#include "settings/inifile.h"

#include <algorithm>
#include <optional>

namespace profile {

namespace {

// A file's bytes as the layer works on them, with their encoding decided by
// the platform's code page (UTF-16 files whatever it is).
struct Read {
    ini::Loaded loaded;
    SettingsCodePage codePage;
    // Whether the bytes are UTF-8, decided once per read: every lookup of a
    // text with an umlaut would look through the whole file again.
    mutable std::optional<bool> utf8 = std::nullopt;
    // The sections found so far in these bytes; anew with every read.
    mutable ini::SectionIndex index;
    ini::File file() const {
        if (loaded.encoding != ini::Encoding::Bytes)
            return loaded.file();
        if (codePage.detectUtf8) {
            if (!utf8)
                utf8 = ini::isUtf8(loaded.bytes);
            return ini::File(loaded.bytes, *utf8);
        }
        return ini::File(loaded.bytes, codePage.codePage == 65001);
    }
};

// One read of the whole file; empty when it cannot be read. The file is
// read anew every time, into memory kept between reads: a fresh buffer for
// a big file costs the first touch of all its pages, under Wine some
// milliseconds a megabyte. Valid until the next read on this thread.
Read& kept() {
    static thread_local Read read;
    return read;
}

// Which file the kept read holds, and its stamp when it was read. A read
// serves the kept bytes again only while the file is provably the same: the
// same stamp (size, write time, identity), taken by a call that does not
// open the file, and a write time that was settled when the bytes were read,
// so that no later write can have left it unchanged (on FAT the time has
// 2 s steps). A change of any of them reads the file anew.
struct KeptStamp {
    const Platform* system = nullptr;
    Text path;
    std::optional<FileStamp> stamp;
    ReadResult result = ReadResult::Missing; // of the read that filled the kept bytes
};

KeptStamp& keptStamp() {
    static thread_local KeptStamp kept;
    return kept;
}

void forgetKept() {
    keptStamp().stamp.reset();
}

const Read& readFile(const Text& path) {
    Read& read = kept();
    KeptStamp& was = keptStamp();
    const std::optional<FileStamp> stamp = platform::System->fileStamp(path);
    const SettingsCodePage codePage = platform::System->settingsCodePage();
    if (stamp && was.stamp && *was.stamp == *stamp && was.system == platform::System &&
        was.path == path && read.codePage.codePage == codePage.codePage &&
        read.codePage.detectUtf8 == codePage.detectUtf8)
        return read;
    was.result = platform::System->readFile(path, read.loaded.bytes);
    ini::loadInPlace(read.loaded);
    read.codePage = codePage;
    read.utf8.reset();
    read.index = ini::SectionIndex();
    was.system = platform::System;
    was.path = path;
    was.stamp = stamp && stamp->settled ? stamp : std::nullopt;
    return read;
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

long long getInt(const Text& path, const Text& section, const Text& key, int fallback) {
    const Read& file = readFile(path);
    const auto value = ini::findValue(file.file(), ini::Name(section), ini::Name(key), &file.index);
    if (!value || value->empty())
        return fallback;
    return ini::leadingInteger(*value);
}

Result getString(const Text& path, const Text& section, const Text& key, const Text& fallback,
                 int size) {
    const Read& loaded = readFile(path);
    const ini::File file = loaded.file();
    const auto value = ini::findValue(file, ini::Name(section), ini::Name(key), &loaded.index);
    if (!value)
        return {fallback.substr(0, static_cast<size_t>(size - 1)), 0};
    // Only a value with non-ASCII bytes needs the whole file's encoding.
    const bool utf8 = !ini::isAscii(*value) && file.utf8();
    const std::string_view head = cut(*value, static_cast<size_t>(size - 1), utf8);
    return {ini::decode(head, utf8), static_cast<int>(head.size())};
}

size_t valueBytes(const Text& path, const Text& value) {
    const Read& loaded = readFile(path);
    return ini::encode(value, loaded.file().utf8()).size();
}

int getSection(const Text& path, const Text& section, int size) {
    const Read& file = readFile(path);
    const std::string entries = ini::sectionEntries(file.file(), ini::Name(section), &file.index);
    return static_cast<int>(std::min(entries.size(), static_cast<size_t>(size - 2)));
}

Result getSectionNames(const Text& path, int size) {
    const Read& loaded = readFile(path);
    const ini::File file = loaded.file();
    Result out;
    size_t used = 0;
    const size_t limit = static_cast<size_t>(size - 2);
    out.text.reserve(std::min(file.bytes().size(), static_cast<size_t>(size)));
    ini::forEachSectionName(file.bytes(), [&](std::string_view name) {
        const bool ascii = ini::isAscii(name);
        const bool utf8 = !ascii && file.utf8();
        if (used + name.size() + 1 > limit) {
            // The Windows function fills the buffer to its end and closes it with two NULs.
            const std::string_view head = cut(name, limit - used, utf8);
            out.text += ini::decode(head, utf8);
            used += head.size();
            return false;
        }
        if (ascii)
            out.text.append(name.begin(), name.end()); // as it is, widened: no text of its own
        else
            out.text += ini::decode(name, utf8);
        out.text.push_back(u'\0');
        used += name.size() + 1;
        return true;
    });
    out.count = static_cast<int>(used);
    return out;
}

bool readable(const Text& path) {
    forgetKept(); // read now, whatever is kept; the lookups after it use this read
    readFile(path);
    return keptStamp().result != ReadResult::Unreadable;
}

bool writeString(const Text& path, const Text& section, const Text& key, const Text& value) {
    return writeStrings(path, section, {{key, value}}) == Written::Done;
}

Written writeStrings(const Text& path, const Text& section, const std::vector<KeyValue>& keys) {
    if (path.empty())
        return Written::Failed;
    // Read, changed and replaced under one hold: another instance writing
    // at the same moment would otherwise replace the file with a copy read
    // before this write, or read it half replaced.
    const std::unique_ptr<FileHold> hold = platform::System->holdForWriting(path);
    if (!hold)
        return Written::Busy;
    forgetKept(); // whatever happens below, the next read reads the file
    std::string raw;
    // A file that exists but cannot be read is never overwritten: we would
    // lose what we could not see.
    // Nor is a file made that is not there: one that vanished while the
    // program ran would come back as a stub of three keys.
    const ReadResult read = platform::System->readFile(path, raw);
    if (read == ReadResult::Unreadable || read == ReadResult::Missing)
        return Written::Failed;
    const Read old{
        ini::load(std::move(raw)), platform::System->settingsCodePage(), std::nullopt, {}};
    if (!old.loaded.writable)
        return Written::Failed;
    if (keys.empty())
        return Written::Failed;
    // Each further key on the bytes of the one before, in the encoding the
    // file was read in.
    const ini::File first = old.file();
    std::optional<std::string> updated;
    for (const KeyValue& kv : keys) {
        updated = updated
                      ? ini::withValue(ini::File(*updated, first.utf8()), section, kv.key, kv.value)
                      : ini::withValue(first, section, kv.key, kv.value);
        if (!updated)
            return Written::Failed;
    }
    return platform::System->writeFile(path, ini::store(*updated, old.loaded.encoding))
               ? Written::Done
               : Written::Failed;
}

} // namespace profile
