// The Windows edition's figures, each beside a bare Win32 baseline of the
// same kind, run under Wine by ./scripts/bench:
//   start    glidwerk's start, with glidwerk.exe's resources (manifest,
//            icon, version); once its window is shown and painted it writes
//            "frame" to standard output and ends at once (the frame timer
//            takes the time when the line arrives); its baseline is
//            glidwerk-bench-win32-bare.exe
//   keystroke  one keystroke through the whole recalculation, and a bare
//            SetWindowTextW on a field whose change writes two labels;
//            prints both medians in microseconds
//   profile  one keystroke in the profile window, painted (with a second
//            argument unpainted), the profile computation alone, and a
//            multi-line EDIT in the result box's place given the same
//            result texts (the box the window had before its own, with
//            its default TAB stops); prints the three medians in
//            microseconds
//   phases   where the start's time goes: the window, the load, the showing
//   probe    what single control operations cost
//   choose [N] [detail]  choosing the last of N aircraft (10,000 unless
//            given), all its reads and writes, the median per choice in ms
//            (with "detail" also one value read and one file read of that
//            file)
#include "app/globals.h"
#include "app/init.h"
#include "profile_case.h"
#include "settings/api.h"
#include "settings/inifile.h"
#include "settings/profile.h"
#include "settings_text.h"
#include "shell/win32/win32platform.h"
#include "shell/win32/win32window.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"
#include "ui/layout.h"
#include "win32_bare.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <vector>
#include <windows.h>

namespace {

using bench::bareWindow;
using bench::untilShown;

double nowUs() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1e6 / static_cast<double>(f.QuadPart);
}

// The median over 15 rounds of the mean time of one of `n` steps, in
// microseconds; `step` is given the step's running number.
template <typename Step> double medianPerStep(int n, Step step) {
    std::vector<double> rounds;
    int i = 0;
    for (int r = 0; r < 15; ++r) {
        const double start = nowUs();
        for (int k = 0; k < n; ++k)
            step(i++);
        rounds.push_back((nowUs() - start) / n);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

// The same for one edit of a field.
double perEdit(HWND field) {
    const wchar_t* texts[] = {L"10", L"12"};
    return medianPerStep(200, [&](int i) { SetWindowTextW(field, texts[i & 1]); });
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    const double t0 = nowUs();
    Win32Platform platform;
    Win32Window window(instance);
    const double t1 = nowUs();
    platform.owner = window.hwnd();
    globals::reset(&window, &platform);
    if (mode == L"phases") { // the load's steps one by one
        init::InitApp(layout::formMainTextReads());
        const double t2 = nowUs();
        window.show();
        const double t3 = nowUs();
        FormMain::FocusDefaultEditingItem();
        const double t4 = nowUs();
        untilShown(window.hwnd(), false);
        std::printf("window %.1f ms, settings and values %.1f ms, shown %.1f ms, focus %.1f ms, "
                    "queued messages %.1f ms\n",
                    (t1 - t0) / 1000, (t2 - t1) / 1000, (t3 - t2) / 1000, (t4 - t3) / 1000,
                    (nowUs() - t4) / 1000);
        return 0;
    }
    // Up until killed, for the settled-picture timer.
    auto stay = [&window] {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            if (!IsDialogMessageW(window.hwnd(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        return 0;
    };
    if (mode == L"bare-window") { // glidwerk's window without its settings: what they cost
        window.setWidth(init::CollapsedWidth);
        window.show();
        window.setFocus(u"entfernung");
        return stay();
    }
    FormMain::Form_Load();
    if (mode == L"stay") // as glidwerk.exe
        return stay();
    if (mode == L"start") {
        untilShown(window.hwnd(), true);
        return 0;
    }
    if (mode == L"keystroke") {
        untilShown(window.hwnd(), false);
        const double glidwerk = perEdit(window.control(u"entfernung"));
        HWND bare = bareWindow(instance, true);
        untilShown(bare, false);
        const double baseline = perEdit(GetDlgItem(bare, 1));
        std::printf("%.4f %.4f\n", glidwerk, baseline);
        return 0;
    }
    if (mode == L"profile") {
        // One keystroke in a band's rate field of the shown profile window
        // (the Linux bench's A320 descent with "now"), painted: the
        // recomputation, the result box, the message and the picture, and
        // every repaint they ask for. Beside it the computation alone.
        // Prints both medians in microseconds.
        std::unique_ptr<Win32Window> profil;
        globals::MakeProfilForm = [&]() -> Controls* {
            if (!profil)
                profil = std::make_unique<Win32Window>(instance, layout::formProfil(),
                                                       layout::formProfilWiring());
            return profil.get();
        };
        untilShown(window.hwnd(), false);
        FormMain::pbProfil_Click();
        if (!profil)
            return 1;
        const std::pair<const char16_t*, const char16_t*> fields[] = {
            {u"p_start", u"35800"},       {u"p_ziel", u"3000"},
            {u"p_mach", u"0.77"},         {u"p_cas", u"280"},
            {u"p_zielfahrt", u"210"},     {u"p_vert_oben", u"1130"},
            {u"p_vert_mitte", u"1970"},   {u"p_vert_unten", u"1200"},
            {u"p_jetzt_hoehe", u"24000"}, {u"p_jetzt_entfernung", u"60"}};
        for (const auto& [name, value] : fields)
            profil->setText(name, value);
        untilShown(profil->hwnd(), false);
        if (profil->text(u"p_ergebnis").empty())
            return 1;
        HWND field = profil->control(u"p_vert_mitte");
        const wchar_t* texts[] = {L"1980", L"1970"};
        const double keystroke = medianPerStep(20, [&](int i) {
            SetWindowTextW(field, texts[i & 1]);
            if (argc < 3)
                RedrawWindow(profil->hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        });
        flugprofil::Input in = bench::jetDescent();
        const double alone = medianPerStep(50, [&](int k) {
            in.bandVert[1] = (k & 1) ? 1980 : 1970;
            flugprofil::compute(in);
        });
        // The floor of the result box: a multi-line read-only EDIT in its
        // place given the same two texts, painted.
        std::wstring results[2];
        for (int k = 0; k < 2; ++k) {
            SetWindowTextW(field, texts[k]);
            const Text t = profil->text(u"p_ergebnis");
            for (char16_t c : t) {
                if (c == u'\n')
                    results[k] += L'\r';
                results[k] += static_cast<wchar_t>(c);
            }
        }
        HWND box = profil->control(u"p_ergebnis");
        RECT at{};
        GetWindowRect(box, &at);
        MapWindowPoints(HWND_DESKTOP, profil->hwnd(), reinterpret_cast<POINT*>(&at), 2);
        HWND edit =
            CreateWindowExW(0, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                            at.left, at.top, at.right - at.left, at.bottom - at.top, profil->hwnd(),
                            nullptr, instance, nullptr);
        SendMessageW(edit, WM_SETFONT, SendMessageW(box, WM_GETFONT, 0, 0), FALSE);
        SetWindowPos(edit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        const double floor = medianPerStep(20, [&](int k) {
            SetWindowTextW(edit, results[k & 1].c_str());
            if (argc < 3)
                RedrawWindow(edit, nullptr, nullptr, RDW_UPDATENOW);
        });
        std::printf("%.2f %.2f %.2f\n", keystroke, alone, floor);
        globals::MakeProfilForm = nullptr;
        return 0;
    }
    if (mode == L"listfill") {
        // A list of 10,000 aircraft coming into view: the time its window
        // takes to be made with them, in ms.
        untilShown(window.hwnd(), false);
        Win32Window other(instance);
        for (int i = 0; i < 10000; ++i)
            other.listAdd(u"flugzeug", bench::sectionName(i));
        const double start = nowUs();
        other.control(u"flugzeug");
        std::printf("%.3f\n", (nowUs() - start) / 1000);
        return 0;
    }
    if (mode == L"probe") {
        untilShown(window.hwnd(), false);
        auto time = [](const char* what, auto&& f) {
            const double start = nowUs();
            for (int k = 0; k < 200; ++k)
                f(k);
            std::printf("%s %.2f\n", what, (nowUs() - start) / 200);
        };
        HWND angle = window.control(u"rate_grad");
        HWND rate = window.control(u"rate");
        time("label",
             [&](int k) { SetWindowTextW(angle, k & 1 ? L"2,83 \u00B0" : L"2,84 \u00B0"); });
        time("gettext", [&](int) { window.text(u"entfernung"); });
        time("selected", [&](int) { window.isSelected(u"Option1(3)"); });
        time("spinner", [&](int k) { window.setSpinnerValue(u"VScrollRate", 500 + (k & 1)); });
        time("ratefield", [&](int k) { SetWindowTextW(rate, k & 1 ? L"600" : L"601"); });
        time("berechne", [&](int) { FormMain::entfernung_Change(); });
        time("profileread",
             [&](int) { api::API_GetProfileString(globals::IniFile, u"COMMON", u"LabelTime"); });
        {
            // The parts of a value read: opening and closing the file, its
            // size, and reading it.
            const std::wstring ini(globals::IniFile.begin(), globals::IniFile.end());
            auto open = [&] {
                return CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            };
            time("open+close", [&](int) { CloseHandle(open()); });
            HANDLE h = open();
            time("size", [&](int) {
                LARGE_INTEGER size{};
                GetFileSizeEx(h, &size);
            });
            static char buffer[1 << 16];
            time("read", [&](int) {
                DWORD got = 0;
                SetFilePointer(h, 0, nullptr, FILE_BEGIN);
                ReadFile(h, buffer, sizeof buffer, &got, nullptr);
            });
            time("attributes", [&](int) {
                WIN32_FILE_ATTRIBUTE_DATA data{};
                GetFileAttributesExW(ini.c_str(), GetFileExInfoStandard, &data);
            });
            CloseHandle(h);
            std::string raw;
            time("readwhole", [&](int) { platform.readFile(globals::IniFile, raw); });
            time("codepage", [&](int) { platform.settingsCodePage(); });
        }
        time("listadd", [&](int) {
            SendMessageW(window.control(u"flugzeug"), CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(L"x"));
        });
        time("create", [&](int) {
            CreateWindowExW(0, L"STATIC", L"x", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window.hwnd(),
                            nullptr, instance, nullptr);
        });
        return 0;
    }
    if (mode == L"choose") {
        // Choosing the last of 10,000 aircraft, all its reads and writes,
        // as the Linux bench does: between the last two, so that each
        // choice is a change. Prints the median per choice in ms.
        untilShown(window.hwnd(), false);
        const int count =
            argc > 2 && std::iswdigit(argv[2][0]) ? std::wcstol(argv[2], nullptr, 10) : 10000;
        const bool detail = std::wstring(argv[argc - 1]) == L"detail";
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH, temp);
        const std::wstring path = std::wstring(temp) + L"glidwerk-bench-choose.ini";
        const std::string bytes = bench::settingsText(count);
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // Written an hour ago, as a settings file at the start is: a write
        // time not yet settled makes every lookup read the file anew.
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
        t.QuadPart -= 3600ull * 10000000ull;
        const FILETIME hourAgo{t.LowPart, t.HighPart};
        SetFileTime(f, nullptr, nullptr, &hourAgo);
        CloseHandle(f);
        globals::IniFile = Text(path.begin(), path.end());
        window.listAdd(u"flugzeug", bench::sectionName(count - 2));
        window.listAdd(u"flugzeug", bench::sectionName(count - 1));
        const int last = window.listCount(u"flugzeug") - 1;
        std::vector<double> rounds;
        int i = 0;
        for (int r = 0; r < 15; ++r) {
            const int n = 10;
            const double start = nowUs();
            for (int k = 0; k < n; ++k)
                window.setListIndex(u"flugzeug", last - (i++ & 1));
            rounds.push_back((nowUs() - start) / n / 1000);
        }
        std::sort(rounds.begin(), rounds.end());
        std::printf("%.4f\n", rounds[rounds.size() / 2]);
        if (detail) { // where the time goes: one value read of the big file
            const double s0 = nowUs();
            for (int k = 0; k < 20; ++k)
                api::API_GetProfileString(globals::IniFile, bench::sectionName(count - 1),
                                          u"DefaultHeight");
            const double s1 = nowUs();
            std::string raw;
            for (int k = 0; k < 20; ++k)
                platform.readFile(globals::IniFile, raw);
            const double s2 = nowUs();
            const ini::Loaded loaded = ini::load(raw);
            const ini::Name section(bench::sectionName(count - 1)), key(u"DefaultHeight");
            for (int k = 0; k < 20; ++k)
                ini::findValue(loaded.file(), section, key);
            const double s3 = nowUs();
            for (int k = 0; k < 20; ++k)
                profile::getString(globals::IniFile, bench::sectionName(count - 1),
                                   u"DefaultHeight", Text(), 255);
            const double s4 = nowUs();
            for (int k = 0; k < 20; ++k) {
                std::string bytes;
                platform.readFile(globals::IniFile, bytes);
                ini::load(std::move(bytes));
            }
            const double s5 = nowUs();
            std::printf("read value %.3f ms, read file %.3f ms, find the value %.3f ms, "
                        "profile layer %.3f ms, read and load %.3f ms\n",
                        (s1 - s0) / 20000, (s2 - s1) / 20000, (s3 - s2) / 20000, (s4 - s3) / 20000,
                        (s5 - s4) / 20000);
        }
        DeleteFileW(path.c_str());
        return 0;
    }
    std::fprintf(stderr,
                 "usage: glidwerk-bench-win32 start|keystroke|profile|phases|probe|choose\n");
    return 2;
}
