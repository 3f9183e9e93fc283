// glidwerk-scenarios: runs scenario files (*.scn) against the Qt window,
// offscreen unless a display is chosen, with the recording platform.
#include "engine.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The Qt window as a user meets it: widgets clicked, typed into, moved.
class QtDriver : public scenario::Driver {
public:
    Controls& window() override { return m_window; }
    Controls* makeProfile() override {
        // Built on the first call only. Closing the window leaves the pointer set, so a later call
        // returns the same object and its controls can still be found.
        if (!m_profil)
            m_profil = std::make_unique<QtWindow>(layout::formProfil(), layout::formProfilWiring());
        return m_profil.get();
    }
    Controls* profile() override { return m_profil.get(); }
    bool has(const Text& name) override {
        QtWindow* w = windowOf(name);
        return w && w->control(toQt(name)) != nullptr;
    }
    void check(const Text& box, bool on) override {
        // A click toggles the box, so it is sent only when the state differs: asking for on when
        // the box is already on does nothing.
        if (auto* b = widget<QCheckBox>(box); b && b->isChecked() != on)
            b->click();
    }
    void closeProfile() override {
        if (m_profil)
            m_profil->close();
    }
    void set(const Text& field, const Text& text) override {
        if (auto* e = widget<QLineEdit>(field)) {
            e->selectAll();
            e->insert(toQt(text)); // one change, as a paste over the selection
        } else if (auto* lines = widget<QPlainTextEdit>(field)) {
            lines->selectAll();
            lines->insertPlainText(toQt(text));
        }
    }
    void type(const Text& field, const Text& keys) override {
        // Either kind of field is held as a plain QWidget, because the key events below need no
        // more than that. A name that matches neither kind types nothing.
        QWidget* e = widget<QLineEdit>(field);
        if (!e)
            e = widget<QPlainTextEdit>(field);
        if (e) {
            e->setFocus();
            if (auto* line = qobject_cast<QLineEdit*>(e))
                line->selectAll();
            else
                static_cast<QPlainTextEdit*>(e)->selectAll();
            for (QChar ch : toQt(keys)) {
                // A newline goes out as the Return key, so "a\nb" becomes three key clicks: a,
                // Return, b.
                if (ch == u'\n')
                    QTest::keyClick(e, Qt::Key_Return);
                else
                    QTest::keyClicks(e, QString(ch));
            }
        }
    }
    void drop(const Text& target, const Text& path) override {
        auto* e = widget<QPlainTextEdit>(target);
        if (!e)
            return;
        // The mime data may live on the stack because sendEvent delivers both events before it
        // returns. They go to the viewport, the child widget that receives a scroll area's mouse
        // and drag events, with the enter first as in a real drag.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(toQt(path))});
        const QPoint at(20, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e->viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e->viewport(), &dropped);
    }
    void click(const Text& button) override {
        // click() does nothing on a disabled button, just as a user's click would.
        if (auto* b = widget<QAbstractButton>(button))
            b->click();
    }
    void spin(bool up) override {
        // A scroll bar's upper arrow lowers its value, hence Sub for up.
        if (auto* s = widget<QScrollBar>(u"VScrollRate"))
            s->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                : QAbstractSlider::SliderSingleStepAdd);
    }
    void choose(int index) override {
        if (auto* l = widget<QComboBox>(u"flugzeug"))
            l->setCurrentIndex(index);
    }
    void pick(const Text& list, int index) override {
        if (auto* l = widget<QComboBox>(list))
            l->setCurrentIndex(index);
    }
    void move(double left, double top) override {
        // QWidget::move places the corner of the frame, not of the client area, which matches the
        // outer edge the Driver interface asks for.
        m_window.move(static_cast<int>(std::lround(left / TwipsPerPixel)),
                      static_cast<int>(std::lround(top / TwipsPerPixel)));
    }
    void close() override {
        if (m_profil)
            m_profil->close();
        m_window.close();
    }

private:
    QtWindow* windowOf(const Text& name) {
        // Null only for a profile control before makeProfile has run; any other name goes to the
        // main window.
        return scenario::inProfile(name) ? m_profil.get() : &m_window;
    }
    template <typename T> T* widget(const Text& name) {
        QtWindow* w = windowOf(name);
        // Null for an unknown name and for a control of another class, so callers test this one
        // result and skip the action.
        return w ? qobject_cast<T*>(w->control(toQt(name))) : nullptr;
    }
    QtWindow m_window;
    std::unique_ptr<QtWindow> m_profil;
};

// The offscreen platform's remarks about features it lacks are noise here.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtDebugMsg || type == QtInfoMsg ||
        msg.contains(QLatin1String("propagateSizeHints")) ||
        msg.contains(QLatin1String("does not support raise")) ||
        msg.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char* argv[]) {
    qInstallMessageHandler(quietHandler);
    // This has to precede the QApplication constructor, which loads the platform plugin. A
    // variable that is set but empty counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QtWindow::windowFont());
    // Read after QApplication has taken its own options out of argc and argv, so only the runner's
    // arguments remain.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return scenario::runMain(arguments, [] { return std::make_unique<QtDriver>(); });
}
