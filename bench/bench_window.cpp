// The window's own costs, offscreen, each beside a baseline in the same run:
// one keystroke through the whole recalculation, the start up to the first
// painted frame, choosing the last of 10,000 aircraft, and a keystroke in
// the profile window against the core's profile computation.
#include "app/globals.h"
#include "app/init.h"
#include "base/numbers.h"
#include "calc/profil.h"
#include "generated_ini.h"
#include "link/flightgear.h"
#include "link/route.h"
#include "link/sources.h"
#include "link/xplane.h"
#include "profile_case.h"
#include "shell/qt/plotview.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtplatform.h"
#include "shell/qt/qtwindow.h"
#include "ui/formmain_handlers.h"
#include "ui/formprofil_handlers.h"
#include "ui/layout.h"

#include "settings/api.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <memory>
#include <pugixml.hpp>

namespace {

// The real platform, except that a message box or a beep is counted instead
// of shown: a modal box would stall the benchmark, and either one means the
// run did not measure the path it claims to.
class QuietPlatform : public QtPlatform {
public:
    void beep() override { ++complaints; }
    void messageBox(const Text&, const Text&, MessageIcon) override { ++complaints; }
    int complaints = 0;
};

class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Runs the event loop until the widget's first frame is painted.
bool untilPainted(PaintWatch& watch) {
    QElapsedTimer timer;
    timer.start();
    while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (timer.elapsed() > 5000)
            return false;
    }
    return true;
}

bool failed(benchmark::State& state, const QuietPlatform& platform) {
    if (platform.complaints == 0)
        return false;
    state.SkipWithError("the program beeped or showed a message");
    return true;
}

// The program's start with the settings file beside the executable.
struct Started {
    QuietPlatform platform;
    QtWindow window;
    PaintWatch watch;
    bool shown = false;

    Started() {
        window.installEventFilter(&watch);
        globals::reset(&window, &platform);
        FormMain::Form_Load();
        shown = untilPainted(watch);
    }
};

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto started = std::make_unique<Started>();
        if (!started->shown) {
            state.SkipWithError("no frame painted");
            break;
        }
        if (failed(state, started->platform))
            break;
        started.reset();
    }
}

void BM_BareWidgetToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto widget = std::make_unique<QWidget>();
        PaintWatch watch;
        widget->installEventFilter(&watch);
        widget->resize(242, 236);
        widget->show();
        if (!untilPainted(watch)) {
            state.SkipWithError("no frame painted");
            break;
        }
        widget.reset();
    }
}

void BM_Keystroke(benchmark::State& state) {
    Started started;
    auto* field = qobject_cast<QLineEdit*>(started.window.control(QStringLiteral("entfernung")));
    const QString texts[] = {QStringLiteral("10"), QStringLiteral("12")};
    int i = 0;
    for (auto _ : state)
        field->setText(texts[i++ & 1]);
    if (started.window.control(QStringLiteral("rate"))->property("text").toString().isEmpty())
        state.SkipWithError("no rate computed");
    failed(state, started.platform);
}

// Shows the widget, waits for its first frame, then times the field's edits.
void typeOnPainted(benchmark::State& state, QWidget& widget, QLineEdit* field) {
    PaintWatch watch;
    widget.installEventFilter(&watch);
    widget.show();
    if (!untilPainted(watch)) {
        state.SkipWithError("no frame painted");
        return;
    }
    const QString texts[] = {QStringLiteral("10"), QStringLiteral("12")};
    int i = 0;
    for (auto _ : state)
        field->setText(texts[i++ & 1]);
}

// The baselines of a keystroke, each on a widget that is shown and has
// painted, as glidwerk's window has: a field's text and two labels, the
// least any such program does...
void BM_BareSetTextTwoLabels(benchmark::State& state) {
    QWidget widget;
    auto* field = new QLineEdit(&widget);
    auto* a = new QLabel(&widget);
    auto* b = new QLabel(&widget);
    b->move(0, 40);
    QObject::connect(field, &QLineEdit::textChanged, &widget, [a, b](const QString& text) {
        a->setText(text);
        b->setText(text);
    });
    typeOnPainted(state, widget, field);
}

// ...and the widget writes of one keystroke of glidwerk, done by plain Qt:
// the typed field, the computed field, the spinner, the angle and the time.
void BM_EqualWorkKeystroke(benchmark::State& state) {
    QWidget widget;
    widget.setFont(QtWindow::windowFont());
    auto* typed = new QLineEdit(&widget);
    auto* computed = new QLineEdit(&widget);
    computed->move(0, 30);
    auto* spinner = new QScrollBar(Qt::Vertical, &widget);
    spinner->setRange(-32767, 32767);
    spinner->move(150, 30);
    auto* angle = new QLabel(&widget);
    angle->move(0, 60);
    auto* time = new QLabel(&widget);
    time->move(0, 90);
    QObject::connect(typed, &QLineEdit::textChanged, &widget, [=](const QString& text) {
        const bool ten = text == QLatin1String("10");
        computed->setText(ten ? QStringLiteral("600") : QStringLiteral("500"));
        angle->setText(ten ? QStringLiteral("2,83 °") : QStringLiteral("2,36 °"));
        time->setText(ten ? QStringLiteral("00:05") : QStringLiteral("00:06"));
    });
    QObject::connect(computed, &QLineEdit::textChanged, &widget,
                     [=](const QString& text) { spinner->setValue(text.toInt()); });
    typeOnPainted(state, widget, typed);
}

void BM_ChooseLastAircraft(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    Started started;
    globals::IniFile = bench::generatedSettings(sections);
    // The started window listed the delivered file's aircraft: the last two
    // sections of the big file are added to it as its list would hold them.
    const Text list = u"flugzeug";
    started.window.listAdd(list, bench::sectionName(sections - 2));
    started.window.listAdd(list, bench::sectionName(sections - 1));
    const int last = started.window.listCount(list) - 1;
    // Between the last two aircraft, so that every choice is a change.
    int i = 0;
    for (auto _ : state)
        started.window.setListIndex(list, last - (i++ & 1));
    if (started.window.text(u"info").empty())
        state.SkipWithError("the aircraft's notes were not loaded");
    failed(state, started.platform);
}

void BM_ReadWholeFile(benchmark::State& state) {
    const QString path = toQt(bench::generatedSettings(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}

// The profile window shown and painted on a descent with its now fields.
struct ProfileOpen {
    Started started;
    std::unique_ptr<QtWindow> profil;
    PaintWatch watch;
    bool ready = false;

    ProfileOpen() {
        globals::MakeProfilForm = [this]() -> Controls* {
            profil = std::make_unique<QtWindow>(layout::formProfil(), layout::formProfilWiring());
            return profil.get();
        };
        FormMain::pbProfil_Click();
        if (!profil)
            return;
        profil->installEventFilter(&watch);
        auto put = [&](const char* name, const QString& value) {
            qobject_cast<QLineEdit*>(profil->control(QString::fromLatin1(name)))->setText(value);
        };
        put("p_start", QStringLiteral("35800"));
        put("p_ziel", QStringLiteral("3000"));
        put("p_mach", QStringLiteral("0") + toQt(numbers::format().decimal) + QStringLiteral("77"));
        put("p_cas", QStringLiteral("280"));
        put("p_zielfahrt", QStringLiteral("210"));
        put("p_vert_oben", QStringLiteral("1130"));
        put("p_vert_mitte", QStringLiteral("1970"));
        put("p_vert_unten", QStringLiteral("1200"));
        put("p_jetzt_hoehe", QStringLiteral("24000"));
        put("p_jetzt_entfernung", QStringLiteral("60"));
        ready = untilPainted(watch);
    }
    ~ProfileOpen() {
        FormProfil::Schliessen();
        globals::MakeProfilForm = nullptr;
        globals::ProfilForm = nullptr;
    }
    // Whether the window computed a profile, as the last step of a benchmark.
    void check(benchmark::State& state) {
        if (profil->text(u"p_ergebnis").empty() || !profil->text(u"p_meldung").empty())
            state.SkipWithError(
                text::toUtf8(u"no profile computed: " + profil->text(u"p_meldung")).c_str());
        failed(state, started.platform);
    }
};

// One keystroke in a profile field of the shown, painted window: the whole
// recomputation, the result box, the message and the picture, painted.
void BM_ProfileKeystroke(benchmark::State& state) {
    ProfileOpen open;
    if (!open.ready) {
        state.SkipWithError("no profile window painted");
        return;
    }
    auto* field = qobject_cast<QLineEdit*>(open.profil->control(QStringLiteral("p_vert_mitte")));
    const QString texts[] = {QStringLiteral("1970"), QStringLiteral("1980")};
    int i = 0;
    const bool unpainted = state.range(0) == 1;
    for (auto _ : state) {
        field->setText(texts[i++ & 1]);
        if (!unpainted)
            QCoreApplication::processEvents(); // the repaint the edit asked for
    }
    QCoreApplication::processEvents();
    open.check(state);
}

// The page's clients for the keystroke with the page on: three browsers'
// event streams, each read as fast as it comes; with `hostile`, clients
// that connect and send nothing and others that send a 1 MB header, all
// the time.
class PageClients {
public:
    PageClients(int port, bool hostile) : port_(port) {
        for (int i = 0; i < 3; ++i)
            threads_.emplace_back([this] { elsewhere(), stream(); });
        if (hostile)
            threads_.emplace_back([this] { elsewhere(), attack(); });
    }
    ~PageClients() {
        done_ = true;
        for (std::thread& t : threads_)
            t.join();
    }
    std::atomic<long> bytes{0};

private:
    // The browsers and the attackers are other programs: off the core the
    // bench is pinned to, where there is another.
    static void elsewhere() {
        cpu_set_t mine, others;
        CPU_ZERO(&others);
        if (sched_getaffinity(0, sizeof mine, &mine) != 0)
            return;
        for (int c = 0; c < static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)); ++c)
            if (!CPU_ISSET(c, &mine))
                CPU_SET(c, &others);
        if (CPU_COUNT(&others) > 0)
            pthread_setaffinity_np(pthread_self(), sizeof others, &others);
    }
    int connectNow() const {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval tv{0, 200000};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }
    void stream() {
        while (!done_) {
            const int s = connectNow();
            if (s < 0)
                continue;
            const char req[] = "GET /events HTTP/1.1\r\nHost: x\r\n\r\n";
            if (::send(s, req, sizeof req - 1, 0) > 0) {
                char buf[65536];
                ssize_t n;
                while (!done_ && ((n = ::recv(s, buf, sizeof buf, 0)) > 0 || errno == EAGAIN))
                    if (n > 0)
                        bytes += n;
            }
            ::close(s);
        }
    }
    // The hostile clients of the page's tests, once a second each: one that
    // connects and sends nothing (held 3 s), a 1 MB header, "../" and a
    // POST, a request a byte at a time; every fifth second 200 at once.
    void attack() {
        const std::string big = "GET / HTTP/1.1\r\nX: " + std::string(1 << 20, 'a') + "\r\n\r\n";
        const std::string requests[] = {
            "GET /../../etc/passwd HTTP/1.1\r\nConnection: close\r\n\r\n",
            "POST /json HTTP/1.1\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhallo"};
        std::vector<std::pair<int, int>> silent; // socket, second it was opened
        for (int second = 0; !done_; ++second) {
            if (const int s = connectNow(); s >= 0)
                silent.emplace_back(s, second);
            for (auto it = silent.begin(); it != silent.end();)
                if (second - it->second >= 3) {
                    ::close(it->first);
                    it = silent.erase(it);
                } else {
                    ++it;
                }
            for (const std::string& r : {big, requests[0], requests[1]})
                if (const int s = connectNow(); s >= 0) {
                    ::send(s, r.data(), r.size(), MSG_NOSIGNAL);
                    char buf[4096];
                    while (::recv(s, buf, sizeof buf, 0) > 0) {
                    }
                    ::close(s);
                }
            std::vector<int> many;
            for (int i = 0; second % 5 == 0 && i < 200; ++i)
                if (const int s = connectNow(); s >= 0) {
                    ::send(s, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n", 37, MSG_NOSIGNAL);
                    many.push_back(s);
                }
            for (int s : many)
                ::close(s);
            // The rest of the second, a byte every 100 ms.
            if (const int s = connectNow(); s >= 0) {
                const char slow[] = "GET /json HTTP/1.1\r\n\r\n";
                for (size_t i = 0; i < 10 && !done_; ++i) {
                    ::send(s, slow + i, 1, MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                ::close(s);
            }
        }
        for (auto& [s, _] : silent)
            ::close(s);
    }
    int port_;
    std::atomic<bool> done_{false};
    std::vector<std::thread> threads_;
};

int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    socklen_t length = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(s);
    return ntohs(a.sin_port);
}

// The profile keystroke of BM_ProfileKeystroke/0 with the page on and three
// browsers' event streams reading it (/1: hostile clients meanwhile).
void BM_ProfileKeystrokePage(benchmark::State& state) {
    ProfileOpen open;
    if (!open.ready) {
        state.SkipWithError("no profile window painted");
        return;
    }
    const int port = freePort();
    api::API_WriteProfileString(globals::IniFile, u"COMMON", u"WebView",
                                u"127.0.0.1:" + numbers::intText(port));
    open.profil->setChecked(u"p_web", true);
    if (open.profil->text(u"p_webadresse").rfind(u"http://", 0) != 0) {
        state.SkipWithError("the page was not served");
        return;
    }
    PageClients clients(port, state.range(0) == 1);
    // The browsers connected and reading before the first keystroke.
    for (int k = 0; k < 300 && clients.bytes == 0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto* field = qobject_cast<QLineEdit*>(open.profil->control(QStringLiteral("p_vert_mitte")));
    const QString texts[] = {QStringLiteral("1970"), QStringLiteral("1980")};
    int i = 0;
    for (auto _ : state) {
        field->setText(texts[i++ & 1]);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    if (clients.bytes == 0)
        state.SkipWithError("no browser read the page");
    open.check(state);
}

// One keystroke in the constraints of a descent through 20 fixes (a STAR's
// and an airway's: levels and ramps, the TOD 14 NM farther out): a digit of
// the last fix's NM typed over, the whole recomputation through the fixes,
// painted. Compared with BM_ProfileKeystroke/0, a keystroke without fixes.
void BM_ProfileKeystrokeFixes(benchmark::State& state) {
    ProfileOpen open;
    if (!open.ready) {
        state.SkipWithError("no profile window painted");
        return;
    }
    auto* field = qobject_cast<QPlainTextEdit*>(open.profil->control(QStringLiteral("p_punkte")));
    field->setPlainText(QStringLiteral(
        "F01 6 5000B\nF02 9 6000\nF03 14 7000A9000B\nF04 18 FL100B\nF05 24 11000A\n"
        "F06 30 FL130B\nF07 36 14000A\nF08 42 FL170B\nF09 48 18000A\nF10 54 FL210B\n"
        "F11 60 FL220A\nF12 66 FL250B\nF13 72 FL250A\nF14 78 FL280B\nF15 84 FL270A\n"
        "F16 90 FL310B\nF17 96 FL300A\nF18 104 FL330B\nF19 112 FL320A\nF20 125 FL350B"));
    QCoreApplication::processEvents();
    const int at = static_cast<int>(field->toPlainText().lastIndexOf(QStringLiteral("125"))) + 2;
    const QString digits[] = {QStringLiteral("6"), QStringLiteral("5")};
    int i = 0;
    for (auto _ : state) {
        QTextCursor c(field->document());
        c.setPosition(at);
        c.setPosition(at + 1, QTextCursor::KeepAnchor);
        c.insertText(digits[i++ & 1]);
        QCoreApplication::processEvents(); // the repaint the edit asked for
    }
    QCoreApplication::processEvents();
    if (!open.profil->text(u"p_ergebnis").empty() &&
        open.profil->text(u"p_ergebnis").find(u"Punkt\tNM") == Text::npos)
        state.SkipWithError("the fixes were not read");
    open.check(state);
}

// A FlightGear route file of 2 000 waypoints with restrictions, as a
// long route saved by FlightGear holds them.
std::string longRoute() {
    std::string fgfp = "<?xml version=\"1.0\"?>\n<PropertyList>\n<route>\n";
    for (int i = 0; i < 2000; ++i)
        fgfp += "<wp n=\"" + std::to_string(i) +
                "\"><type type=\"string\">basic</type><ident type=\"string\">WP" +
                std::to_string(i) + "</ident><lat type=\"double\">" +
                std::to_string(40 + i * 0.01) + "</lat><lon type=\"double\">" +
                std::to_string(8 + i * 0.005) +
                "</lon><alt-restrict type=\"string\">above</alt-restrict><altitude-ft "
                "type=\"double\">" +
                std::to_string(3000 + i * 10) + "</altitude-ft></wp>\n";
    return fgfp + "</route>\n</PropertyList>\n";
}

// Reading it: parsed, every waypoint taken, every leg measured on the
// ellipsoid, the constraints' text made.
void BM_RouteFileRead(benchmark::State& state) {
    const std::string bytes = longRoute();
    size_t fixes = 0;
    for (auto _ : state) {
        const route::Read r = route::readFile(bytes);
        fixes = route::fixesText(r.route, true).count;
        benchmark::DoNotOptimize(fixes);
    }
    if (fixes != 1999)
        state.SkipWithError("the route did not read whole");
}

// Its floor: the XML parse alone, the same bytes into pugixml's document.
void BM_RouteFileParseFloor(benchmark::State& state) {
    const std::string bytes = longRoute();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    }
}

// The floor of that keystroke: the same window's widgets given the same
// texts and picture by plain Qt calls, without the program (the field's
// signals blocked): the field's text, the result box's setPlainText, the
// message and the picture drawn whole. Its texts are the ones the program
// showed for the two values typed in turn.
// Arg: 0 all of it, 1 the result box alone, 2 the picture alone, 3 all of
// it with only the result box's changed lines replaced (through a text
// cursor, as a careful plain-Qt program would) and the picture thinned as
// the window thins it. Whole-text replacement lays out every line anew; this
// row does not, yet the window's own edit is cheaper still, so it is a
// comparison, not a floor. 4 is the floor: the window's own writes of the
// same texts and picture through its named controls (its result box
// replaces the changed lines and keeps the others' glyphs, its picture is
// thinned), everything the keystroke does but the computation.
void BM_ProfileKeystrokeFloor(benchmark::State& state) {
    ProfileOpen open;
    if (!open.ready) {
        state.SkipWithError("no profile window painted");
        return;
    }
    auto* field = qobject_cast<QLineEdit*>(open.profil->control(QStringLiteral("p_vert_mitte")));
    auto* out = qobject_cast<QPlainTextEdit*>(open.profil->control(QStringLiteral("p_ergebnis")));
    auto* message = qobject_cast<QLabel*>(open.profil->control(QStringLiteral("p_meldung")));
    auto* picture = static_cast<PlotView*>(open.profil->control(QStringLiteral("p_bild")));
    const QString typed[] = {QStringLiteral("1970"), QStringLiteral("1980")};
    QString texts[2], messages[2];
    Plot plots[2];
    for (int i : {1, 0}) {
        field->setText(typed[i]);
        QCoreApplication::processEvents();
        texts[i] = out->toPlainText();
        messages[i] = message->text();
        plots[i] = picture->plot();
    }
    // Which lines differ between the two texts, and each one's new text.
    std::vector<std::pair<int, QString>> changes[2];
    const QStringList lines[2] = {texts[0].split(QLatin1Char('\n')),
                                  texts[1].split(QLatin1Char('\n'))};
    for (int k : {0, 1})
        for (int l = 0; l < lines[k].size(); ++l)
            if (l >= lines[k ^ 1].size() || lines[k][l] != lines[k ^ 1][l])
                changes[k].emplace_back(l, lines[k][l]);
    const bool sameLength = lines[0].size() == lines[1].size();
    const int part = static_cast<int>(state.range(0));
    // The changed-lines floor draws the picture as the window does, its
    // points thinned to the pixels; the older rows stroke every point.
    picture->setThinning(part == 3);
    field->blockSignals(true);
    int i = 0;
    if (part == 4) {
        const Text results[2] = {fromQt(texts[0]), fromQt(texts[1])};
        const Text notes[2] = {fromQt(messages[0]), fromQt(messages[1])};
        for (auto _ : state) {
            const int k = i++ & 1;
            field->setText(typed[k]);
            open.profil->setText(u"p_meldung", notes[k]);
            open.profil->setText(u"p_ergebnis", results[k]);
            open.profil->setPlot(u"p_bild", plots[k]);
            QCoreApplication::processEvents();
        }
        field->blockSignals(false);
        open.check(state);
        return;
    }
    out->setPlainText(texts[1]);
    for (auto _ : state) {
        const int k = i++ & 1;
        if (part == 0 || part == 3) {
            field->setText(typed[k]);
            message->setText(messages[k]);
        }
        if (part == 3 && sameLength) {
            // The blocks walked once, in order, to each changed line.
            QTextCursor cursor(out->document());
            cursor.beginEditBlock();
            QTextBlock block = out->document()->begin();
            int at = 0;
            for (const auto& [line, text] : changes[k]) {
                for (; at < line; ++at)
                    block = block.next();
                cursor.setPosition(block.position());
                cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
                cursor.insertText(text);
                block = cursor.block();
            }
            cursor.endEditBlock();
        } else if (part != 2) {
            out->setPlainText(texts[k]);
        }
        if (part != 1)
            picture->setPlot(plots[k]);
        QCoreApplication::processEvents();
    }
    if (part == 3 && !sameLength)
        state.SkipWithError("the two texts differ in their number of lines");
    field->blockSignals(false);
    picture->setThinning(true);
    open.check(state);
}

// FlightGear in memory: each property read answered at once, as its web
// server writes it, from two states of a descent in turn.
class MemoryFlightGear : public HttpTransport {
public:
    explicit MemoryFlightGear(std::function<void(const HttpReply&)> reply)
        : m_reply(std::move(reply)) {}
    void request(const std::string& path, const std::string*) override {
        const bool second = round & 1;
        auto property = [](const char* p, const char* value) {
            return R"({"path":")" + std::string(p) + R"(","name":"x","value":)" + value +
                   R"(,"type":"double","index":0,"nChildren":0})";
        };
        auto node = [](const char* p, const std::string& children) {
            return R"({"path":")" + std::string(p) + R"(","name":"x","type":"-","index":0,)" +
                   R"("nChildren":2,"children":[)" + children + "]}";
        };
        HttpReply r;
        r.answered = true;
        r.status = 200;
        if (path.find(simlink::flightgear::Velocities) == 5)
            r.body = node(simlink::flightgear::Velocities,
                          property(simlink::flightgear::GroundSpeed, "410.2") + "," +
                              property(simlink::flightgear::VerticalSpeed, "-30.1"));
        else if (path.find(simlink::flightgear::RouteManager) == 5) {
            r.body = node(simlink::flightgear::RouteManager,
                          property(simlink::flightgear::RouteActive, "true") + "," +
                              property(simlink::flightgear::Distance, second ? "60.43" : "60.07"));
            ++round;
        } else
            r.body = property(simlink::flightgear::Altitude, second ? "24104.3" : "24012.8");
        m_reply(r);
    }
    void cancel() override {}
    int round = 0;

private:
    std::function<void(const HttpReply&)> m_reply;
};

// The link's rounds run by the benchmark rather than a timer.
class ManualTicker : public Ticker {};
class LivePlatform : public QuietPlatform {
public:
    std::unique_ptr<HttpTransport>
    openHttp(const std::string&, int, size_t,
             std::function<void(const HttpReply&)> onReply) override {
        return std::make_unique<MemoryFlightGear>(std::move(onReply));
    }
    std::unique_ptr<Ticker> startTicker(int, std::function<void()> tick) override {
        this->tick = std::move(tick);
        return std::make_unique<ManualTicker>();
    }
    std::function<void()> tick;
};

// One live round in the same window: three answers parsed, the now fields
// written, the profile recomputed and painted.
void BM_ProfileLiveRound(benchmark::State& state) {
    ProfileOpen open;
    if (!open.ready) {
        state.SkipWithError("no profile window painted");
        return;
    }
    LivePlatform live;
    platform::System = &live;
    open.profil->setListIndex(u"p_sim", 1); // FlightGear
    QCoreApplication::processEvents();
    for (auto _ : state) {
        live.tick();
        QCoreApplication::processEvents();
    }
    if (!open.profil->isReadOnly(u"p_jetzt_hoehe"))
        state.SkipWithError("the link delivered nothing");
    FormProfil::Schliessen();
    platform::System = &open.started.platform;
    open.check(state);
}

// The core's profile computation alone, on the same inputs.
void BM_ProfileCompute(benchmark::State& state) {
    numbers::setFormat({u",", u"-"});
    flugprofil::Input in = bench::jetDescent();
    int i = 0;
    for (auto _ : state) {
        in.bandVert[1] = (i++ & 1) ? 1980 : 1970;
        benchmark::DoNotOptimize(flugprofil::compute(in));
    }
}

// The longest case: FL510 to -1000 ft with every band, both speed changes
// and "now".
flugprofil::Input longestCase() {
    flugprofil::Input in;
    in.start = 51000;
    in.ziel = -1000;
    in.mach = 0.82;
    in.cas = 300;
    in.zielfahrt = 160;
    in.wind = 20;
    in.bandVert[0] = 1500;
    in.bandVert[1] = 2500;
    in.bandVert[2] = 1500;
    in.jetztHoehe = 30000;
    in.jetztEntfernung = 100;
    return in;
}

void BM_ProfileLongest(benchmark::State& state) {
    numbers::setFormat({u",", u"-"});
    const flugprofil::Input in = longestCase();
    for (auto _ : state) {
        const flugprofil::Result r = flugprofil::compute(in);
        if (r.error) {
            state.SkipWithError("the longest case has an error");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileKeystrokeFixes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileKeystrokePage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteFileRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteFileParseFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileKeystrokeFloor)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileLiveRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileCompute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileLongest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSetTextTwoLabels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqualWorkKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWidgetToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseLastAircraft)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWholeFile)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QtWindow::windowFont()); // as the program's main does
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
