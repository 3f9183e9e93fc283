// libFuzzer target for the INI layer: any bytes read without crashing, and a
// write changes at most one line, keeps every other byte and reads back;
// every other key, in either encoding, reads back the same and every section
// listed before is listed after.
#include "settings/inifile.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Entry {
    Text section;
    Text key;
};

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

// Every (section, key) name the file holds, decoded as the file is: a plain
// second reading of the lines, independent of the layer's own walk.
std::vector<Entry> everyKey(const ini::File& file) {
    std::vector<Entry> out;
    std::string_view rest = file.bytes();
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    bool inSection = false;
    Text section;
    while (!rest.empty()) {
        const size_t eol = rest.find_first_of("\r\n");
        const std::string_view line = trimmed(rest.substr(0, eol));
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos)
                continue;
            std::string_view name = line.substr(1, close - 1);
            name = trimmed(name.substr(0, name.find('\0')));
            inSection = !name.empty();
            section = ini::decode(name, file.utf8());
            continue;
        }
        const size_t eq = line.find('=');
        if (inSection && eq != std::string_view::npos)
            out.push_back({section, ini::decode(trimmed(line.substr(0, eq)), file.utf8())});
    }
    return out;
}

void checkWrite(const ini::File& before, const Text& value) {
    const ini::Name s(u"S"), k(u"K");
    const auto out = ini::withValue(before, u"S", u"K", value);
    if (!out)
        std::abort(); // plain names and value are always writable
    const ini::File after(*out);
    const auto back = ini::findValue(after, s, k);
    if (!back || ini::decode(*back, after.utf8()) != value)
        std::abort();
    // The bytes that differ lie within one line of the old file.
    const std::string_view file = before.bytes();
    size_t prefix = 0;
    while (prefix < file.size() && prefix < out->size() && file[prefix] == (*out)[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < file.size() - prefix && suffix < out->size() - prefix &&
           file[file.size() - 1 - suffix] == (*out)[out->size() - 1 - suffix])
        ++suffix;
    const std::string_view changed = file.substr(prefix, file.size() - prefix - suffix);
    if (changed.find_first_of("\r\n") != std::string_view::npos)
        std::abort();
    // The write keeps the file's encoding, so a name read before reads the
    // same after; only replacing the one line that held the file's last
    // non-UTF-8 bytes can turn it into UTF-8.
    if (after.utf8() != before.utf8()) {
        if (after.utf8() && !ini::isUtf8(changed))
            return;
        std::abort();
    }
    // Every other key reads back the same.
    const auto written = ini::findValue(before, s, k);
    for (const Entry& e : everyKey(before)) {
        const ini::Name section(e.section), key(e.key);
        const auto was = ini::findValue(before, section, key);
        if (!was)
            continue; // behind an earlier section or key of the same name: never read
        if (written && was->data() == written->data())
            continue;
        const auto now = ini::findValue(after, section, key);
        if (!now || *now != *was)
            std::abort();
    }
    // Every section name read before is listed after, in the same order.
    const auto namesBefore = ini::sectionNames(file);
    const auto namesAfter = ini::sectionNames(*out);
    size_t j = 0;
    for (std::string_view name : namesBefore) {
        while (j < namesAfter.size() && namesAfter[j] != name)
            ++j;
        if (j == namesAfter.size())
            std::abort();
        ++j;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ini::Loaded loaded = ini::load(std::string(reinterpret_cast<const char*>(data), size));
    const ini::File file = loaded.file();
    const ini::Name section(u"S");
    const ini::Name key(u"K");
    (void)ini::findValue(file, section, key);
    (void)ini::sectionEntries(file, section);
    (void)ini::decode(file.bytes());
    checkWrite(file, u"V 1");
    checkWrite(file, u"Ä");
    if (loaded.writable && loaded.encoding != ini::Encoding::Bytes) {
        // What a UTF-16 file is written as reads back as the same text.
        const ini::Loaded again = ini::load(ini::store(loaded.bytes, loaded.encoding));
        if (again.bytes != loaded.bytes)
            std::abort();
    }
    return 0;
}
