/*
 * Fills a fresh VersionFacts from build-time constants; RealPlatform::version() returns it
 * unchanged.
 */
#include "ui/version.h"

#include "ui/version_info.h"

VersionFacts buildVersion() {
    VersionFacts v;
    v.major = GLIDWERK_VERSION_MAJOR;
    v.minor = GLIDWERK_VERSION_MINOR;
    v.revision = GLIDWERK_VERSION_PATCH;
    // QStringLiteral works at compile time, so these four macros must expand to string literals.
    v.companyName = QStringLiteral(GLIDWERK_COMPANY);
    v.legalCopyright = QStringLiteral(GLIDWERK_COPYRIGHT);
    v.legalTrademarks = QStringLiteral(GLIDWERK_TRADEMARKS);
    v.comments = QStringLiteral(GLIDWERK_COMMENTS);
    return v;
}
