// A clean program state for tests of the procedures: the window as a table
// of values, the recording platform (a German user's number format), the
// globals as at start.
#pragma once

#include "app/globals.h"
#include "controltable.h"
#include "recordingplatform.h"

#include <gtest/gtest.h>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        globals::reset(&window, &platform, [this]() -> Controls* { return &profil; });
        globals::CalcOptions = globals::OptionArray{u"Option1"};
    }
    void TearDown() override { globals::reset(nullptr, nullptr); }

    // Selects Option1(n) as the computed quantity.
    void compute(int n) { window.select(u"Option1(" + text::fromLatin1(std::to_string(n)) + u")"); }
    void fields(const char* d, const char* h, const char* v, const char* r) {
        window.put(u"entfernung", text::fromUtf8(d));
        window.put(u"hoehe", text::fromUtf8(h));
        window.put(u"geschwindigkeit", text::fromUtf8(v));
        window.put(u"rate", text::fromUtf8(r));
    }
    Text text(const char* name) const { return window.text(text::fromLatin1(name)); }

    ControlTable window;
    ControlTable profil{layout::formProfil(), layout::formProfilWiring()};
    RecordingPlatform platform;
};

// Text literals of the tests as the program's texts: T("3,3 °").
inline Text T(const char* utf8) {
    return text::fromUtf8(utf8);
}
inline Text T(const char* utf8, size_t size) {
    return text::fromUtf8(std::string_view(utf8, size));
}
