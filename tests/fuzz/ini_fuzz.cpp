// libFuzzer target for the INI layer: any bytes read without crashing, and a
// write changes at most one line, keeps every other byte and reads back.
#include "settings/inifile.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const ini::Name section(QStringLiteral("S"));
    const ini::Name key(QStringLiteral("K"));
    (void)ini::findValue(file, section, key);
    (void)ini::sectionNames(file);
    (void)ini::sectionEntries(file, section);
    (void)ini::decode(file);

    const auto out =
        ini::withValue(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V 1"));
    if (!out)
        std::abort(); // plain names and value are always writable
    const auto back = ini::findValue(*out, section, key);
    if (!back || *back != "V 1")
        std::abort();
    // The bytes that differ lie within one line of the old file.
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
    return 0;
}
