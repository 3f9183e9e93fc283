/*
 * Gathers the build's version macros into one VersionFacts, reading the text macros as UTF-8, so
 * invalid bytes in them become U+FFFD.
 */
#include "base/version.h"

#include "base/version_info.h"

VersionFacts buildVersion() {
    VersionFacts v;
    v.major = GLIDWERK_VERSION_MAJOR;
    v.minor = GLIDWERK_VERSION_MINOR;
    v.revision = GLIDWERK_VERSION_PATCH;
    v.companyName = text::fromUtf8(GLIDWERK_COMPANY);
    v.legalCopyright = text::fromUtf8(GLIDWERK_COPYRIGHT);
    v.legalTrademarks = text::fromUtf8(GLIDWERK_TRADEMARKS);
    v.comments = text::fromUtf8(GLIDWERK_COMMENTS);
    return v;
}
