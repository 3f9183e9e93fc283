// The profile's page for a tablet: what a snapshot carries as JSON, the
// picture as SVG (escaped, the window's geometry), and the window's side:
// p_web opens the server where WebView= says, hands it each change, says
// why when it cannot, and lets go when unchecked or closed.
#include "app/init.h"
#include "fixture.h"
#include "page/page.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"

#include "files.h"

#include <nlohmann/json.hpp>

#include <regex>

namespace {

using nlohmann::json;

TEST(PageJson, CarriesWhatTheWindowShowsRowByRow) {
    auto shown = std::make_shared<page::Shown>();
    shown->lines = {T("Sinkflug 37000 → 4000 ft"), Text(), T("Band\tHöhe ft\tFahrt"),
                    T("oben\t37000–30880\tM0.78")};
    shown->now = {T("Jetzt 26000 ft"), T("TOD in 12,4 NM, 2:51")};
    shown->message = T("Hinweis: eins\nHinweis: zwei");
    page::View v;
    v.shown = shown;
    v.status = T("FlightGear: verbunden");
    v.warning = true;
    v.seq = 7;
    const json j = json::parse(v.json());
    EXPECT_EQ(j["seq"], 7);
    EXPECT_EQ(j["rows"],
              json::parse(R"([["Sinkflug 37000 → 4000 ft"],[""],)"
                          R"(["Band","Höhe ft","Fahrt"],["oben","37000–30880","M0.78"]])"));
    EXPECT_EQ(j["now"], json::parse(R"(["Jetzt 26000 ft","TOD in 12,4 NM, 2:51"])"));
    EXPECT_EQ(j["message"], json::parse(R"(["Hinweis: eins","Hinweis: zwei"])"));
    EXPECT_EQ(j["status"], "FlightGear: verbunden");
    EXPECT_EQ(j["warning"], true);
    EXPECT_EQ(j["lan"], false);
    // Nothing computed yet: an empty page, still JSON.
    const json empty = json::parse(page::View().json());
    EXPECT_TRUE(empty["rows"].empty());
    EXPECT_NE(empty["svg"].get<std::string>().find("<svg"), std::string::npos);
}

TEST(PageSvg, DrawsTheWindowsPictureWithEveryTextEscaped) {
    Plot p;
    p.path = {{0, 35000}, {50, 20000}, {100, 3000}};
    p.gates = {{50, 20000}, {80, 9000}};
    p.marks = {{{30, 30000}, T("Mach/CAS")}};
    p.fixes = {{60, T("A<&>\"'"), 16000.0, std::nullopt}};
    p.length = 100;
    p.low = 3000;
    p.high = 35000;
    p.highText = T("35000 ft");
    p.lowText = T("3000 ft");
    p.startText = T("130,4 NM");
    p.endText = T("0 NM");
    p.hasNow = true;
    p.now = {40, 26000};
    const std::string s = page::svg(p);
    // The window's frame in a 640 × 352 box: x from 28 to 612, y from 324 up to 28.
    const PlotFrame f{640, 352, plotlook::Margin};
    char want[128];
    std::snprintf(want, sizeof want, "points=\"%.1f,%.1f %.1f,%.1f %.1f,%.1f\"", f.x(p, 0),
                  f.y(p, 35000), f.x(p, 50), f.y(p, 20000), f.x(p, 100), f.y(p, 3000));
    EXPECT_NE(s.find(want), std::string::npos) << s;
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("class=\"gate\""), 2u);
    EXPECT_EQ(count("class=\"marke\""), 1u);
    EXPECT_EQ(count("class=\"jetzt\""), 1u);
    EXPECT_EQ(count("class=\"grenze\""), 2u); // an upper bound: its bar and its stub
    EXPECT_NE(s.find(">A&lt;&amp;&gt;&quot;&#39;</text>"), std::string::npos);
    for (const char* t : {">35000 ft<", ">3000 ft<", ">130,4 NM<", ">0 NM<", ">Mach/CAS<"})
        EXPECT_NE(s.find(t), std::string::npos) << t;
    // Every number in the markup has a point, never the user's comma.
    EXPECT_FALSE(std::regex_search(s, std::regex("=\"[0-9.\\- ]*,[0-9]+\\.[0-9],")));
}

TEST(PageFiles, TheFixedSetAndNothingElse) {
    const std::vector<PageFile> files = page::files();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, "/");
    EXPECT_EQ(files[0].type, "text/html; charset=utf-8");
    EXPECT_NE(files[0].body.find("<script src=\"/page.js\">"), std::string::npos);
    EXPECT_NE(files[0].body.find("keine Verbindung"), std::string::npos);
    EXPECT_NE(files[1].body.find("new EventSource('/events')"), std::string::npos);
    EXPECT_NE(files[2].body.find("prefers-color-scheme: dark"), std::string::npos);
    EXPECT_NE(files[2].body.find("@media print"), std::string::npos);
}

class PageWindow : public ProgramTest {
protected:
    void open(const std::string& commonLines) {
        std::string bytes = readBytes(GLIDWERK_DATA_DIR "/glidwerk.ini");
        const size_t web = bytes.find("WebView=");
        bytes.erase(web, bytes.find('\n', web) + 1 - web);
        bytes.insert(bytes.find("[COMMON]\n") + 9, commonLines);
        ASSERT_TRUE(writeBytes(dir.filePath("glidwerk.ini"), bytes));
        platform.programDir = dir.text();
        FormMain::Form_Load();
        window.select(u"Option2(0)");
        FormProfil::Anzeigen();
    }
    json last() const { return json::parse(platform.pages.back().published.back()); }
    // The result box's lines as the page's rows give them back.
    Text rowsAsText() const {
        Text out;
        const json page = last();
        for (const json& row : page["rows"]) {
            Text line;
            for (size_t i = 0; i < row.size(); ++i)
                line += (i ? u"\t" : u"") + text::fromUtf8(row[i].get<std::string>());
            out += line + u"\n";
        }
        return out;
    }
    TempDir dir;
};

TEST_F(PageWindow, ServesWhereTheKeySaysAndHandsOverEachChange) {
    open("");
    EXPECT_TRUE(platform.pages.empty()); // off at every start
    profil.setChecked(u"p_web", true);
    ASSERT_EQ(platform.pages.size(), 1u);
    EXPECT_EQ(platform.pages[0].host, "127.0.0.1");
    EXPECT_EQ(platform.pages[0].port, 8970);
    EXPECT_EQ(platform.pages[0].files.size(), 3u);
    EXPECT_EQ(profil.text(u"p_webadresse"), u"http://127.0.0.1:8970/");
    ASSERT_FALSE(platform.pages[0].published.empty());
    EXPECT_EQ(rowsAsText(), profil.text(u"p_ergebnis") + u"\n");
    // A typed change reaches the page with the window's new result.
    const size_t before = platform.pages[0].published.size();
    profil.setText(u"p_start", u"31000");
    EXPECT_GT(platform.pages[0].published.size(), before);
    EXPECT_NE(profil.text(u"p_ergebnis").find(u"31000"), Text::npos);
    EXPECT_EQ(rowsAsText(), profil.text(u"p_ergebnis") + u"\n");
    EXPECT_EQ(last()["lan"], false);
    // An error: the page shows it where the window does, with no rows.
    profil.setText(u"p_cas", u"abc");
    EXPECT_TRUE(last()["rows"].empty());
    EXPECT_EQ(text::fromUtf8(last()["message"][0].get<std::string>()), profil.text(u"p_meldung"));
    // Unchecked: the server goes, the address too; checked again, a new one.
    profil.setChecked(u"p_web", false);
    EXPECT_FALSE(platform.pages[0].open);
    EXPECT_EQ(profil.text(u"p_webadresse"), Text());
    profil.setChecked(u"p_web", true);
    ASSERT_EQ(platform.pages.size(), 2u);
    EXPECT_TRUE(platform.pages[1].open);
    // Closing the window ends the page and leaves the box unchecked.
    FormProfil::Schliessen();
    EXPECT_FALSE(platform.pages[1].open);
    EXPECT_FALSE(profil.isChecked(u"p_web"));
}

TEST_F(PageWindow, SaysWhyWhenThePageCannotBeServed) {
    struct Case {
        const char* key;
        PageServerError error;
        const char* shown; // the line under the box; its start
        bool served;
    };
    const Case cases[] = {
        {"WebView=0.0.0.0:9000\n", PageServerError::None, "http://192.168.1.20:9000/", true},
        {"WebView=192.168.1.20:8970\n", PageServerError::None, "http://192.168.1.20:8970/", true},
        {"WebView=127.0.0.1:8970\n", PageServerError::InUse,
         "Port 8970 ist belegt; WebView= in glidwerk.ini wählt einen anderen", false},
        {"WebView=10.9.9.9:8970\n", PageServerError::NoSuchAddress,
         "Diesen Rechner gibt es unter 10.9.9.9:8970 nicht", false},
        {"WebView=127.0.0.1:8970\n", PageServerError::Failed,
         "Die Seite lässt sich auf 127.0.0.1:8970 nicht öffnen", false},
        {"WebView=evil.com/x:80\n", PageServerError::None,
         "WebView=evil.com/x:80 in glidwerk.ini: Adresse:Port wie 127.0.0.1:8970", false},
        {"WebView=8970\n", PageServerError::None,
         "WebView=8970 in glidwerk.ini: Adresse:Port wie 127.0.0.1:8970", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SetUp();
        platform.pages.clear();
        platform.messages.clear();
        platform.pageError = c.error;
        open(c.key);
        const Text result = profil.text(u"p_ergebnis");
        profil.setChecked(u"p_web", true);
        EXPECT_EQ(profil.text(u"p_webadresse").substr(0, T(c.shown).size()), T(c.shown));
        EXPECT_EQ(profil.isChecked(u"p_web"), c.served);
        EXPECT_EQ(platform.pages.size(), c.served ? 1u : 0u);
        if (c.served) {
            EXPECT_EQ(last()["lan"], true);
        }
        // Nothing else changes.
        EXPECT_EQ(profil.text(u"p_ergebnis"), result);
        EXPECT_TRUE(platform.messages.empty());
        FormProfil::Schliessen();
        TearDown();
    }
}

TEST_F(PageWindow, TheLinksStatusReachesThePage) {
    open("SimSource=FlightGear\n");
    profil.setChecked(u"p_web", true);
    ASSERT_EQ(platform.pages.size(), 1u);
    const std::string status = last()["status"];
    EXPECT_EQ(text::fromUtf8(status), profil.text(u"p_simstatus"));
    EXPECT_FALSE(status.empty());
    // FlightGear answers: the status changes, and the page has it.
    for (int i = 0; i < 10; ++i)
        platform.advance(500);
    EXPECT_NE(profil.text(u"p_simstatus"), text::fromUtf8(status));
    EXPECT_EQ(text::fromUtf8(last()["status"].get<std::string>()), profil.text(u"p_simstatus"));
    FormProfil::Schliessen();
}

} // namespace
