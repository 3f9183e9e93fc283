// Two instances writing the settings file at once, as two real processes
// running the program's own write: each write reads, changes and replaces
// the file under one hold, so both last values stand and no other byte of a
// file of a few MB differs. The processes are this test program again, run
// with a writer's role in its environment.
#include "files.h"
#include "fixture.h"
#include "settings/api.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "process.h"

namespace {

const int Writes = std::getenv("GLIDWERK_WRITES") ? std::atoi(std::getenv("GLIDWERK_WRITES")) : 60;

std::string valueOf(const std::string& key, int i) {
    return key == "DefaultPlane" ? "\"Flugzeug " + std::to_string(i) + "\"" : std::to_string(i);
}

// A writer's role: GLIDWERK_WRITER=path|key.
TEST(TwoWritersRole, OneWriter) {
    const char* role = std::getenv("GLIDWERK_WRITER");
    if (!role)
        GTEST_SKIP() << "a writer's role, run by TwoWritersAtOnce";
    const std::string r = role;
    const std::string path = r.substr(0, r.find('|')), key = r.substr(r.find('|') + 1);
    RecordingPlatform platform;
    globals::reset(nullptr, &platform);
    // With GLIDWERK_KEY_EACH_WRITE each write adds a key of its own, so that
    // a lost write shows as a missing key, not only as an older last value.
    const bool keyEach = std::getenv("GLIDWERK_KEY_EACH_WRITE") != nullptr;
    // A write waits about a second for the other writer and is then refused
    // as busy, the file unchanged: asked again, as a user would press √ again.
    for (int i = 1; i <= Writes; ++i) {
        const std::string name = keyEach ? key + std::to_string(i) : key;
        int tries = 0;
        while (api::API_WriteProfileString(text::fromUtf8(path), u"COMMON", text::fromUtf8(name),
                                           text::fromUtf8(valueOf(key, i))) != api::True)
            ASSERT_LT(++tries, 30) << "write " << i << " refused 30 times";
    }
    globals::reset(nullptr, nullptr);
}

// Starts this program as a writer of `key`; returns a handle to wait on.
intptr_t startWriter(const std::string& path, const std::string& key) {
    return process::startSelf("TwoWritersRole.OneWriter", "GLIDWERK_WRITER", path + "|" + key);
}

int waitFor(intptr_t writer) {
    return process::waitFor(writer);
}

TEST(TwoWriters, TwoWritersAtOnceLoseNothing) {
    if (std::getenv("GLIDWERK_WRITER"))
        GTEST_SKIP();
    TempDir dir;
    const std::string path = dir.filePath("glidwerk.ini");
    std::string head = "; Kommentarzeile\r\n[COMMON]\r\nWindowPositionX=0\r\nDefaultPlane=\"\"\r\n";
    std::string rest;
    for (int i = 0; rest.size() < 3u << 20; ++i)
        rest += "[Flugzeug " + std::to_string(i) + "]\r\nDefaultHeight=3000\r\n; Kommentarzeile " +
                std::to_string(i) + "\r\n";
    ASSERT_TRUE(writeBytes(path, head + rest));
    const intptr_t a = startWriter(path, "WindowPositionX");
    const intptr_t b = startWriter(path, "DefaultPlane");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(waitFor(a), 0);
    EXPECT_EQ(waitFor(b), 0);
    const std::string want =
        "; Kommentarzeile\r\n[COMMON]\r\nWindowPositionX=" + valueOf("WindowPositionX", Writes) +
        "\r\nDefaultPlane=" + valueOf("DefaultPlane", Writes) + "\r\n" + rest;
    const std::string got = readBytes(path);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << got.substr(0, 120);
}

} // namespace
