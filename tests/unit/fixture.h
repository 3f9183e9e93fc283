// A clean program state for tests of the procedures: the window as a table
// of values, the recording platform, the globals as at start.
#pragma once

#include "app/globals.h"
#include "controltable.h"
#include "recordingplatform.h"

#include "printing.h"

#include <QLocale>
#include <gtest/gtest.h>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        globals::reset(&window, &platform);
        globals::CalcOptions = globals::OptionArray{QStringLiteral("Option1")};
    }
    void TearDown() override { globals::reset(nullptr, nullptr); }

    // Selects Option1(n) as the computed quantity.
    void compute(int n) { window.select(QStringLiteral("Option1(%1)").arg(n)); }
    void fields(const char* d, const char* h, const char* v, const char* r) {
        window.put(QStringLiteral("entfernung"), QString::fromUtf8(d));
        window.put(QStringLiteral("hoehe"), QString::fromUtf8(h));
        window.put(QStringLiteral("geschwindigkeit"), QString::fromUtf8(v));
        window.put(QStringLiteral("rate"), QString::fromUtf8(r));
    }
    QString text(const char* name) const { return window.text(QString::fromLatin1(name)); }

    ControlTable window;
    RecordingPlatform platform;
};
