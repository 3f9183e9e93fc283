// Settings lookups on generated files of 20 and 10,000 aircraft sections,
// beside inih parsing the same file for the same key.
#include "app/globals.h"
#include "generated_ini.h"
#include "recordingplatform.h"
#include "settings/api.h"

#include <benchmark/benchmark.h>
#ifdef HAVE_INIH
#include <ini.h>
#endif
#include <cstring>

namespace {

// Measures the profile-string calls against the generated files: reads near the start and at the
// end, a burst of reads, the list of section names and a write. Each benchmark asks for its path
// before its timed loop, so generating the file is not measured. Files are shared per size, so
// what BM_Write changes stays in the file for whatever runs on that size later in the process.
// main has to install the platform before any benchmark runs.
Text settingsFile(int sections) {
    return bench::generatedSettings(sections);
}

// Sections count from 0, so n = 20 gives "Flugzeug 19".
Text lastSection(int n) {
    return bench::sectionName(n - 1);
}

void BM_LookupFirst(benchmark::State& state) {
    const Text path = settingsFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(api::API_GetProfileString(path, u"Flugzeug 0", u"DefaultRate"));
}

// The key is the last line of the last section, so the entry sought lies at the very end of the
// file. The section name is built anew inside the loop and counts towards the time.
void BM_LookupLast(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Text path = settingsFile(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            api::API_GetProfileString(path, lastSection(n), u"TextSpeedInfoDeparture"));
}

void BM_ChooseAircraftReads(benchmark::State& state) {
    // The reads of choosing the last aircraft: 3 values, 6 notes, 2 speeds, 5 captions, 2 spare.
    const int n = static_cast<int>(state.range(0));
    const Text path = settingsFile(n);
    // Reads 0 to 12 go to the last aircraft and 13 to 17 to COMMON. The generated COMMON has no
    // such key, so those five look for an entry that is absent.
    for (auto _ : state)
        for (int i = 0; i < 18; ++i)
            benchmark::DoNotOptimize(api::API_GetProfileString(
                path, i < 13 ? lastSection(n) : u"COMMON", u"TextSpeedInfoDeparture"));
}

// The first choice after the file was read, as at the program's start: the
// start's read of [COMMON] untimed, then the choice's reads.
void BM_ChooseAircraftFirst(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Text path = settingsFile(n), other = settingsFile(20);
    for (auto _ : state) {
        state.PauseTiming();
        benchmark::DoNotOptimize(api::API_GetProfileString(other, u"COMMON", u"DefaultPlane"));
        benchmark::DoNotOptimize(api::API_GetProfileString(path, u"COMMON", u"DefaultPlane"));
        state.ResumeTiming();
        for (int i = 0; i < 18; ++i)
            benchmark::DoNotOptimize(api::API_GetProfileString(
                path, i < 13 ? lastSection(n) : u"COMMON", u"TextSpeedInfoDeparture"));
    }
}

// The floor of a choice without an index: plain code finds the section's
// header once in the file's bytes (in memory, as the program keeps them)
// and reads its 13 keys from there, and [COMMON]'s 5 from the top.
void BM_ChooseAircraftFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string bytes;
    RecordingPlatform().readFile(settingsFile(n), bytes);
    const std::string header = "\n[" + text::toUtf8(lastSection(n)) + "]";
    auto valueIn = [&](size_t from, std::string_view key) {
        const size_t at = bytes.find(key, from);
        const size_t eq = bytes.find('=', at);
        return std::string_view(bytes).substr(eq + 1, bytes.find('\r', eq) - eq - 1);
    };
    for (auto _ : state) {
        const size_t section = bytes.find(header);
        for (int i = 0; i < 18; ++i)
            benchmark::DoNotOptimize(valueIn(i < 13 ? section : 0, "TextSpeedInfoDeparture"));
    }
}

void BM_SectionNames(benchmark::State& state) {
    const Text path = settingsFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(api::API_GetPrivateProfileSectionNames(path));
}

void BM_Write(benchmark::State& state) {
    const Text path = settingsFile(static_cast<int>(state.range(0)));
    int i = 0;
    // The value alternates between 0 and 1, so successive writes in a loop differ.
    for (auto _ : state)
        api::API_WriteProfileString(path, u"COMMON", u"WindowPositionX",
                                    text::fromLatin1(std::to_string(i++ % 2)));
}

#ifdef HAVE_INIH
void BM_InihParseLast(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = text::toUtf8(settingsFile(n));
    const std::string section = text::toUtf8(lastSection(n));
    struct Want {
        const char* section;
        std::string value;
    } want{section.c_str(), {}};
    for (auto _ : state) {
        ini_parse(
            path.c_str(),
            [](void* user, const char* s, const char* k, const char* v) {
                auto* w = static_cast<Want*>(user);
                // The strings belong to the parser and hold only during the call, so the value is
                // copied.
                if (std::strcmp(s, w->section) == 0 &&
                    std::strcmp(k, "TextSpeedInfoDeparture") == 0)
                    w->value = v;
                // Nonzero tells inih to go on, so the whole file is parsed even after a match.
                return 1;
            },
            &want);
        benchmark::DoNotOptimize(want.value);
    }
}
BENCHMARK(BM_InihParseLast)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK(BM_LookupFirst)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupLast)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseAircraftReads)->Arg(11)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseAircraftFirst)->Arg(11)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseAircraftFloor)->Arg(11)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionNames)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The settings layer reads files through the platform; set up in main,
    // after every global of the program is constructed.
    RecordingPlatform platform;
    globals::reset(nullptr, &platform);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the pointer to the platform before that local is destroyed.
    globals::reset(nullptr, nullptr);
    return 0;
}
