// The window's own costs, offscreen, each beside a bare Qt baseline in the
// same run: one keystroke through the whole recalculation, the start up to
// the first painted frame, and choosing the last of 10,000 aircraft.
#include "app/globals.h"
#include "app/init.h"
#include "generated_ini.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtplatform.h"
#include "shell/qt/qtwindow.h"
#include "ui/formmain_handlers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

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
    // The list holds only the names that fit its 2000-character buffer, so
    // the last two sections of the big file are added to it by hand.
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

BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);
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
