#include "settings/api.h"

#include "base/errors.h"
#include "base/platform.h"
#include "base/tools.h"
#include "settings/profile.h"

#include <algorithm>
#include <limits>

namespace api {

int16_t API_GetProfileInt(const Text& file, const Text& section, const Text& key,
                          int16_t fallback) {
    int16_t result = 0;
    tools::trap(
        u"API_GetProfileInt",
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

Text API_GetProfileString(const Text& file, const Text& section, const Text& key) {
    Text result;
    tools::trap(u"API_GetProfileString", [&] {
        result = profile::getString(file, section, key, Text(), ValueBufferSize).text;
    });
    return result;
}

int16_t API_ExistsProfileSection(const Text& file, const Text& section) {
    int16_t result = False;
    tools::trap(u"API_ExistsProfileSection", [&] {
        result = profile::getSection(file, section, SectionBufferSize) > 0 ? True : False;
    });
    return result;
}

Text API_GetPrivateProfileSectionNames(const Text& file) {
    Text result;
    tools::trap(u"API_GetPrivateProfileSectionNames", [&] {
        // A list that fills the buffer to its last two bytes was cut: read
        // again into a larger one, as the platform's own callers do, so that
        // no aircraft is left out of a long list.
        int size = SectionNamesBufferSize;
        profile::Result names = profile::getSectionNames(file, size);
        while (names.count >= size - 2 && size < MaxSectionNamesBufferSize) {
            // The names cannot take more than the file: one more read at most.
            int64_t length = 0;
            try {
                length = platform::System->fileLength(file);
            } catch (const err::Error&) {
            }
            size = static_cast<int>(std::min<int64_t>(MaxSectionNamesBufferSize,
                                                      std::max<int64_t>(2LL * size, length + 2)));
            names = profile::getSectionNames(file, size);
        }
        result = names.count == 0 ? Text() : names.text;
    });
    return result;
}

int16_t API_WriteProfileString(const Text& file, const Text& section, const Text& key,
                               const Text& value) {
    int16_t result = False;
    // Reported under the name of the system function it stands for.
    tools::trap(u"WritePrivateProfileString",
                [&] { result = profile::writeString(file, section, key, value) ? True : False; });
    return result;
}

} // namespace api

namespace tools {

Text Add_AppPath(const Text& name) {
    Text result;
    trap(u"Add_AppPath", [&] {
        // The directory's last character is not looked at: a root directory gives two separators.
        result = platform::System->exeDir() + platform::System->pathSeparator() + name;
    });
    return result;
}

} // namespace tools
