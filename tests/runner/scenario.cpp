/*
 * Turns a scenario file into a list of commands and plays them against a freshly made main window,
 * collecting a line for each check that does not hold. The file is parsed whole first, and a
 * single parse error keeps it from being run at all. A Run then owns a temporary program folder, a
 * recording platform and the window, and registers the last two as the program's globals for as
 * long as it lives. Commands either act on the widgets and the platform or compare their state
 * with the expected text. Message boxes and launches are consumed in the order they were recorded,
 * and finish() reports what no command has claimed.
 */
#include "scenario.h"

#include "../support/recordingplatform.h"
#include "app/globals.h"
#include "calc/berechnungen.h"
#include "settings/api.h"
#include "shell/qt/formmain.h"
#include "shell/qt/qtext.h"
#include "ui/formmain_handlers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace scenario {

namespace {

// One command as parsed. The rest is kept unresolved, because escapes and folder names are only
// replaced when the command runs and the folder is known.
struct Command {
    int line = 0;
    QString word;
    QString rest;     // everything after the command word and its blank
    QStringList body; // file and expect-file: the body lines as written
    QString eol;      // and the line end they are joined with
};

// Parses a file into commands; a line it does not understand is an error.
struct Parsed {
    std::vector<Command> commands;
    QStringList errors;
    // The number of lines in the file, used as the position of failures found only at the end.
    int lastLine = 0;
};

// Checked while parsing, so a misspelt word stops the file before anything runs. A new command
// needs an entry here and a branch in Run::execute; with the entry alone it would be accepted and
// do nothing.
const QStringList KnownWords = {"locale",
                                "screen",
                                "file",
                                "osversion",
                                "windir",
                                "cwd",
                                "start",
                                "set",
                                "type",
                                "calc",
                                "mode",
                                "spin",
                                "choose",
                                "click",
                                "move",
                                "recalc",
                                "close",
                                "expect",
                                "expect-tooltip",
                                "expect-visible",
                                "expect-calc",
                                "expect-mode",
                                "expect-spinner",
                                "expect-list",
                                "expect-list-size",
                                "expect-index",
                                "expect-focus",
                                "expect-window",
                                "expect-message",
                                "expect-message-start",
                                "expect-error",
                                "expect-beeps",
                                "expect-launch",
                                "expect-cwd",
                                "expect-file",
                                "expect-nofile",
                                "expect-profile-string",
                                "expect-profile-int",
                                "expect-section",
                                "expect-section-names",
                                "write-profile"};

// Resolves escapes and ${DIR}/${SEP}. Bytes (\xHH) only where `bytes` is set;
// everything else is UTF-8.
QByteArray resolve(const QString& text, const QString& dir, bool bytes) {
    // The text is read once from left to right and inserted text is not looked at again.
    // Backslashes in a Windows folder name are therefore not mistaken for escapes.
    QByteArray out;
    const QByteArray sep = QDir::separator() == QLatin1Char('/') ? "/" : "\\";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('$')) {
            if (text.mid(i, 6) == QLatin1String("${DIR}")) {
                out += dir.toUtf8();
                // Both placeholders are six characters long: five are skipped here and the sixth
                // by the loop.
                i += 5;
                continue;
            }
            if (text.mid(i, 6) == QLatin1String("${SEP}")) {
                out += sep;
                i += 5;
                continue;
            }
        }
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const char n = text[i + 1].toLatin1();
            const char* const from = "nrt0s\\";
            const char to[] = {'\n', '\r', '\t', '\0', ' ', '\\'};
            // The two tables run in parallel: for \t the hit is at index 2, and to[2] is the tab.
            // toLatin1 gives 0 for a character outside Latin-1, and strchr would find that 0 at
            // the end of the table, hence the test of n first.
            if (const char* hit = n ? std::strchr(from, n) : nullptr) {
                out += to[hit - from];
                ++i;
                continue;
            }
            bool ok = false;
            const QString hex = text.mid(i + 2, 2);
            const int v = hex.toInt(&ok, 16);
            // Exactly two hex digits are required: \x41 adds the byte 65 and skips four
            // characters, three here and one in the loop. With `bytes` off the sequence stays in
            // the text as written.
            if (n == 'x' && bytes && ok && hex.size() == 2) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        // An unknown escape ends up here with its backslash kept, and the next character is
        // handled on the next turn. So \q stays \q.
        out += QString(c).toUtf8();
    }
    return out;
}

// Reports an unreadable file through the flag, apart from the errors in its lines, since there is
// no line to name.
Parsed parse(const QString& path, bool& unreadable) {
    Parsed p;
    QFile f(path);
    unreadable = !f.open(QIODevice::ReadOnly);
    if (unreadable)
        return p;
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // A final line end leaves an empty last piece: "a\nb\n" splits into three and is cut back to
    // two, so that lastLine is the number of real lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Stripped before anything is compared, so that files with Windows line ends parse alike and
    // their "end" lines are recognised.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    p.lastLine = static_cast<int>(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString& raw = lines[i];
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        Command c;
        c.line = i + 1;
        // Only the indentation is removed. Blanks at the end of the line stay, because they can be
        // part of an expected text.
        const qsizetype start = raw.indexOf(trimmed.at(0));
        const QString line = raw.mid(start);
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        c.word = blank < 0 ? line : line.left(blank);
        c.rest = blank < 0 ? QString() : line.mid(blank + 1);
        if (!KnownWords.contains(c.word)) {
            // Parsing goes on after a bad line, so that one run lists all of them.
            p.errors << QStringLiteral("%1:%2: cannot parse: %3").arg(path).arg(c.line).arg(raw);
            continue;
        }
        if (c.word == QLatin1String("file") || c.word == QLatin1String("expect-file")) {
            QString name = c.rest;
            QString eol = QStringLiteral("\r\n");
            // The suffix chooses the line end of the body: "a.ini lf" means the file a.ini with
            // plain line feeds, while "a.ini" alone gets CR LF.
            if (name.endsWith(QLatin1String(" lf"))) {
                name.chop(3);
                eol = QStringLiteral("\n");
            }
            int j = i + 1;
            // Body lines are taken verbatim, including empty ones and those starting with #. Only
            // a line that is exactly "end" closes the body; an indented one is content.
            for (; j < lines.size() && lines[j] != QLatin1String("end"); ++j)
                c.body << lines[j];
            if (j >= lines.size() || name.isEmpty()) {
                p.errors << QStringLiteral("%1:%2: cannot parse: %3 without its end line")
                                .arg(path)
                                .arg(c.line)
                                .arg(raw);
                // Without a proper body it is unclear where the next command starts, so parsing
                // stops instead of reporting content lines as bad commands.
                break;
            }
            c.rest = name;
            c.eol = eol;
            // Moves to the "end" line, which the loop's own increment then passes over.
            i = j;
        }
        p.commands.push_back(c);
    }
    return p;
}

QString shown(const QString& s) {
    QString out = s;
    // Backslashes have to be doubled first. Done later, this would also double the ones that the
    // following replacements add.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    out.replace(QChar(0), QLatin1String("\\0"));
    return out;
}

QString iconName(MessageIcon icon) {
    // Only the stop icon has a name of its own; any other icon is reported as "none".
    return icon == MessageIcon::Stop ? QStringLiteral("stop") : QStringLiteral("none");
}

QStringList splitParts(const QString& rest) {
    QString r = rest;
    // Lets an empty last part be written without a trailing blank, which editors like to remove.
    // "A | stop |" becomes "A | stop | " and splits into three parts, the last one empty.
    if (r.endsWith(QLatin1String(" |")))
        r += QLatin1Char(' ');
    return r.split(QStringLiteral(" | "));
}

// The state of one running scenario.
class Run {
public:
    Run(const QString& file) : m_file(file) {
        m_dir = std::make_unique<QTemporaryDir>();
        // The canonical path has symbolic links resolved, so the folder has one spelling in the
        // platform, in ${DIR} and in the expected texts.
        m_programDir = QDir::toNativeSeparators(QFileInfo(m_dir->path()).canonicalFilePath());
        m_platform = std::make_unique<RecordingPlatform>(fromQt(m_programDir));
        m_window = std::make_unique<FormMainWindow>();
        // The globals get plain pointers while this object keeps the ownership. Two Runs must
        // therefore not overlap, as the later one would replace the pointers of the first.
        globals::reset(m_window.get(), m_platform.get());
    }
    // The pointers are cleared before the members are destroyed, so the globals do not outlive
    // what they point to.
    ~Run() { globals::reset(nullptr, nullptr); }

    void execute(const Command& c);
    void finish(int lastLine);
    QStringList failures;

private:
    QString text(const QString& s) const {
        return QString::fromUtf8(resolve(s, m_programDir, false));
    }
    QString path(const QString& name) const {
        return m_programDir + QDir::separator() + text(name);
    }
    void fail(const Command& c, const QString& expected, const QString& got) {
        failures << QStringLiteral("%1:%2: expected %3, got %4")
                        .arg(m_file)
                        .arg(c.line)
                        .arg(expected, got);
    }
    // The comparison uses the raw strings. Escaping is only for the message, which has to stay on
    // one line.
    void check(const Command& c, const QString& what, const QString& expected, const QString& got) {
        if (expected != got)
            fail(c, what + QLatin1Char(' ') + shown(expected), shown(got));
    }
    // A missing control is recorded as a failure here, so a caller only has to skip its work when
    // it gets nullptr.
    QWidget* widget(const Command& c, const QString& name) {
        QWidget* w = m_window->control(name);
        if (!w)
            fail(c, QStringLiteral("a control named ") + name, QStringLiteral("none"));
        return w;
    }
    template <typename T> T* as(const Command& c, const QString& name) {
        QWidget* w = widget(c, name);
        T* t = qobject_cast<T*>(w);
        // With no control at all, widget() has already reported it; a second failure is added only
        // for one of the wrong class.
        if (w && !t)
            fail(c, name + QStringLiteral(" of another kind"),
                 QString::fromLatin1(w->metaObject()->className()));
        return t;
    }
    QByteArray fileBody(const Command& c) const {
        QByteArray out;
        const QByteArray eol = c.eol.toUtf8();
        // Each line gets its line end, the last one too, so a body of two lines ends in a line end
        // and an empty body gives an empty file. This is the only place where \xHH is resolved to
        // a byte.
        for (const QString& line : c.body)
            out += resolve(line, m_programDir, true) + eol;
        return out;
    }
    bool started() const { return m_started; }

    QString m_file;
    // QTemporaryDir deletes the folder with its contents when it is destroyed. As members go in
    // reverse order, the window and the platform are gone by then.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_programDir;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<FormMainWindow> m_window;
    bool m_started = false;
    bool m_closed = false;
    // Index of the first recorded message that no command has checked yet; the launches below work
    // the same way.
    size_t m_messagesChecked = 0;
    size_t m_launchesChecked = 0;
};

void Run::execute(const Command& c) {
    const QString& w = c.word;
    const QString& r = c.rest;
    // Once the window is closed, only the files it left behind can be examined. Any other command
    // is a failure and is not carried out.
    if (m_closed && w != QLatin1String("expect-file") && w != QLatin1String("expect-nofile")) {
        fail(c, QStringLiteral("only file checks after close"), w);
        return;
    }
    const QStringList args = r.split(QLatin1Char(' '));
    // Cuts the original text rather than joining args again, and resolves it afterwards. For
    // "Text1 a  b" and n = 1 it gives "a  b" with both blanks; with too few arguments it gives an
    // empty string.
    auto restAfter = [&](int n) { // the text after the first n arguments
        qsizetype pos = 0;
        for (int i = 0; i < n; ++i) {
            pos = r.indexOf(QLatin1Char(' '), pos);
            if (pos < 0)
                return QString();
            ++pos;
        }
        return text(r.mid(pos));
    };

    if (w == QLatin1String("locale")) {
        // The user's number format as Qt's locale data has it.
        const QLocale locale(r);
        m_platform->format = {fromQt(locale.decimalPoint()), fromQt(locale.negativeSign())};
    } else if (w == QLatin1String("screen")) {
        m_platform->screenW = args.value(0).toDouble();
        m_platform->screenH = args.value(1).toDouble();
    } else if (w == QLatin1String("file")) {
        QFile f(path(r));
        // Opening for writing empties an existing file, so a repeated command replaces the
        // content.
        if (!f.open(QIODevice::WriteOnly) || f.write(fileBody(c)) < 0)
            fail(c, QStringLiteral("to write ") + r, f.errorString());
    } else if (w == QLatin1String("osversion")) {
        if (r == QLatin1String("fail")) {
            m_platform->osFails = true;
        } else {
            m_platform->osFails = false;
            m_platform->osPlatform = args.value(0).toInt();
            m_platform->osMajor = args.value(1).toInt();
            m_platform->osMinor = args.value(2).toInt();
        }
    } else if (w == QLatin1String("windir")) {
        m_platform->windowsDirFails = r == QLatin1String("fail");
        m_platform->windowsDir = fromQt(text(r));
    } else if (w == QLatin1String("cwd")) {
        m_platform->cwd = fromQt(text(r));
    } else if (w == QLatin1String("start")) {
        m_started = true;
        // Runs the load handler directly. What earlier commands set on the platform or wrote to
        // the folder is in place by then.
        FormMain::Form_Load();
    } else if (w == QLatin1String("set")) {
        if (auto* e = as<QLineEdit>(c, args.value(0))) {
            e->selectAll();
            e->insert(restAfter(1)); // one change, as a paste over the selection
        }
    } else if (w == QLatin1String("type")) {
        if (auto* e = as<QLineEdit>(c, args.value(0))) {
            e->setFocus();
            e->selectAll();
            const QString keys = restAfter(1);
            // Keys are sent singly, so that the change handlers run on each intermediate text,
            // unlike the single edit of "set".
            for (QChar ch : keys)
                QTest::keyClicks(e, QString(ch));
        }
    } else if (w == QLatin1String("calc")) {
        if (auto* b = as<QAbstractButton>(c, QStringLiteral("Option1(%1)").arg(r)))
            b->click();
    } else if (w == QLatin1String("mode")) {
        // Any word other than "approach" selects the second option.
        const QString name = r == QLatin1String("approach") ? QStringLiteral("Option2(0)")
                                                            : QStringLiteral("Option2(1)");
        if (auto* b = as<QAbstractButton>(c, name))
            b->click();
    } else if (w == QLatin1String("spin")) {
        // The scroll bar's value falls when the upper arrow is clicked. "expect-spinner" compares
        // that raw value.
        if (auto* s = as<QScrollBar>(c, QStringLiteral("VScrollRate")))
            s->triggerAction(r == QLatin1String("up") ? QAbstractSlider::SliderSingleStepSub
                                                      : QAbstractSlider::SliderSingleStepAdd);
    } else if (w == QLatin1String("choose")) {
        if (auto* l = as<QComboBox>(c, QStringLiteral("flugzeug")))
            l->setCurrentIndex(r.toInt());
    } else if (w == QLatin1String("click")) {
        if (auto* b = as<QAbstractButton>(c, r))
            b->click();
    } else if (w == QLatin1String("move")) {
        m_window->move(static_cast<int>(std::lround(args.value(0).toDouble() / TwipsPerPixel)),
                       static_cast<int>(std::lround(args.value(1).toDouble() / TwipsPerPixel)));
    } else if (w == QLatin1String("recalc")) {
        // Calls the calculation directly, without going through a widget.
        berechnungen::Berechne(fromQt(text(r)));
    } else if (w == QLatin1String("close")) {
        m_window->close();
        m_closed = true;
    } else if (w == QLatin1String("expect")) {
        if (widget(c, args.value(0)))
            check(c, args.value(0), restAfter(1), toQt(m_window->text(fromQt(args.value(0)))));
    } else if (w == QLatin1String("expect-tooltip")) {
        if (widget(c, args.value(0)))
            check(c, QStringLiteral("tooltip of ") + args.value(0), restAfter(1),
                  toQt(m_window->toolTip(fromQt(args.value(0)))));
    } else if (w == QLatin1String("expect-visible")) {
        // isHidden looks at the control's own state. isVisible would also be false whenever the
        // window itself is not shown.
        if (QWidget* x = widget(c, args.value(0)))
            check(c, args.value(0) + QStringLiteral(" visible"), args.value(1),
                  x->isHidden() ? QStringLiteral("no") : QStringLiteral("yes"));
    } else if (w == QLatin1String("expect-calc")) {
        QString got = QStringLiteral("none");
        // Counting down makes the lowest index win should several options be selected; with none
        // selected the answer stays "none".
        for (int i = 3; i >= 0; --i)
            if (m_window->isSelected(fromQt(QStringLiteral("Option1(%1)").arg(i))))
                got = QString::number(i);
        check(c, QStringLiteral("calculation option"), r, got);
    } else if (w == QLatin1String("expect-mode")) {
        const QString got = m_window->isSelected(u"Option2(0)")   ? QStringLiteral("approach")
                            : m_window->isSelected(u"Option2(1)") ? QStringLiteral("departure")
                                                                  : QStringLiteral("none");
        check(c, QStringLiteral("mode"), r, got);
    } else if (w == QLatin1String("expect-spinner")) {
        check(c, QStringLiteral("spinner"), r,
              QString::number(m_window->spinnerValue(u"VScrollRate")));
    } else if (w == QLatin1String("expect-list")) {
        QStringList entries;
        for (int i = 0; i < m_window->listCount(u"flugzeug"); ++i)
            entries << toQt(m_window->listEntry(u"flugzeug", i));
        // The list is compared as one joined string. The blank is restored as in splitParts, so "A
        // |" stands for the entry A followed by an empty one.
        QString want = r;
        if (want.endsWith(QLatin1String(" |")))
            want += QLatin1Char(' ');
        check(c, QStringLiteral("list"), text(want), entries.join(QStringLiteral(" | ")));
    } else if (w == QLatin1String("expect-list-size")) {
        check(c, QStringLiteral("list size"), r, QString::number(m_window->listCount(u"flugzeug")));
    } else if (w == QLatin1String("expect-index")) {
        check(c, QStringLiteral("list index"), r,
              QString::number(m_window->listIndex(u"flugzeug")));
    } else if (w == QLatin1String("expect-focus")) {
        const QString got = toQt(m_window->focusName());
        check(c, QStringLiteral("focus"), r, got.isEmpty() ? QStringLiteral("none") : got);
    } else if (w == QLatin1String("expect-window")) {
        const double l = args.value(0).toDouble(), t = args.value(1).toDouble(),
                     wd = args.value(2).toDouble();
        const QString got = QStringLiteral("%1 %2 %3")
                                .arg(m_window->left())
                                .arg(m_window->top())
                                .arg(m_window->width());
        // The position may be off by up to one pixel, since moving rounds to whole pixels. The
        // width has to match exactly.
        if (std::fabs(m_window->left() - l) > TwipsPerPixel ||
            std::fabs(m_window->top() - t) > TwipsPerPixel || m_window->width() != wd)
            fail(c, QStringLiteral("window ") + r, got);
    } else if (w == QLatin1String("expect-message") || w == QLatin1String("expect-message-start") ||
               w == QLatin1String("expect-error")) {
        const QStringList parts = splitParts(r);
        if (m_messagesChecked >= m_platform->messages.size()) {
            fail(c, QStringLiteral("a message box ") + shown(r), QStringLiteral("none"));
            return;
        }
        // The message counts as checked even if the comparison below fails, so the next
        // expectation meets the next message instead of the same one again.
        const RecordingPlatform::Message& message = m_platform->messages[m_messagesChecked++];
        const struct {
            QString title;
            MessageIcon icon;
            QString text;
        } m{toQt(message.title), message.icon, toQt(message.text)};
        const QString got = m.title + QStringLiteral(" | ") + iconName(m.icon) +
                            QStringLiteral(" | ") + shown(m.text);
        if (w == QLatin1String("expect-error")) {
            const QString title = text(parts.value(0));
            bool ok = m.title == title && m.icon == MessageIcon::Stop &&
                      m.text.startsWith(QLatin1String("Fehlernr. "));
            // The prefix is ten characters long. In "Fehlernr.  53\n\nText" what follows it is "
            // 53\n\nText", so the break is at 3, the number is " 53" and the description is
            // "Text".
            const QString afterPrefix = m.text.mid(10);
            const qsizetype lf = afterPrefix.indexOf(QStringLiteral("\n\n"));
            const QString number = lf < 0 ? QString() : afterPrefix.left(lf);
            const QString description = lf < 0 ? QString() : afterPrefix.mid(lf + 2);
            // A number without a minus sign carries a blank in the sign's place, and the pattern
            // insists on it.
            static const QRegularExpression form(QStringLiteral("^( [0-9]+|-[0-9]+)$"));
            ok = ok && form.match(number).hasMatch() && !description.isEmpty();
            // The number is optional in the scenario: with a title alone, any well-formed error
            // report passes. An expected 53 is compared as " 53", and -5 as "-5".
            if (ok && parts.size() > 1) {
                const int n = parts.value(1).trimmed().toInt();
                ok = number ==
                     (n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n));
            }
            if (!ok)
                fail(c, QStringLiteral("error report ") + shown(r), got);
        } else {
            const QString title = text(parts.value(0));
            const QString icon = parts.value(1);
            // The parts from the third on are joined again, so a message text may contain the
            // separator itself: "T | stop | a | b" expects the text "a | b".
            const QString body = text(QStringList(parts.mid(2)).join(QStringLiteral(" | ")));
            const bool textOk =
                w == QLatin1String("expect-message") ? m.text == body : m.text.startsWith(body);
            if (m.title != title || iconName(m.icon) != icon || !textOk)
                fail(c,
                     QStringLiteral("message ") +
                         shown(title + QStringLiteral(" | ") + icon + QStringLiteral(" | ") + body),
                     got);
        }
    } else if (w == QLatin1String("expect-beeps")) {
        check(c, QStringLiteral("beeps"), r, QString::number(m_platform->beeps));
        // Starting again from zero makes each check count only the beeps since the one before.
        m_platform->beeps = 0;
    } else if (w == QLatin1String("expect-launch")) {
        const QStringList parts = splitParts(r);
        if (m_launchesChecked >= m_platform->launches.size()) {
            fail(c, QStringLiteral("a launch ") + shown(r), QStringLiteral("none"));
            return;
        }
        const RecordingPlatform::Launch& l = m_platform->launches[m_launchesChecked++];
        const QString want = text(r);
        QString wantJoined;
        // The order is prefix, path, mode, folder. The first part and the last two are fixed, and
        // what lies between is the path: of five parts, the second and third are joined again as a
        // path that contains the separator.
        if (parts.size() >= 4) {
            wantJoined =
                text(parts.first()) + QStringLiteral(" | ") +
                text(QStringList(parts.mid(1, parts.size() - 3)).join(QStringLiteral(" | "))) +
                QStringLiteral(" | ") + parts[parts.size() - 2] + QStringLiteral(" | ") +
                text(parts.last());
        }
        const QString got = toQt(l.prefix) + QStringLiteral(" | ") + toQt(l.path) +
                            QStringLiteral(" | ") + QString::number(l.mode) +
                            QStringLiteral(" | ") + toQt(l.cwd);
        check(c, QStringLiteral("launch"), parts.size() >= 4 ? wantJoined : want, got);
    } else if (w == QLatin1String("expect-cwd")) {
        check(c, QStringLiteral("current directory"), text(r), toQt(m_platform->currentDir()));
    } else if (w == QLatin1String("expect-file")) {
        QFile f(path(r));
        if (!f.open(QIODevice::ReadOnly)) {
            fail(c, QStringLiteral("file ") + r, QStringLiteral("no such file"));
            return;
        }
        const QByteArray got = f.readAll();
        // Compared as bytes, so line ends and encoding have to match too. Only the failure text is
        // decoded as UTF-8.
        const QByteArray want = fileBody(c);
        if (got != want)
            fail(c,
                 QStringLiteral("file ") + r + QStringLiteral(" to hold ") +
                     shown(QString::fromUtf8(want)),
                 shown(QString::fromUtf8(got)));
    } else if (w == QLatin1String("expect-nofile")) {
        if (QFileInfo::exists(path(r)))
            fail(c, QStringLiteral("no file ") + r, QStringLiteral("one"));
    } else if (w == QLatin1String("expect-profile-string")) {
        // The first two parts choose the entry; the remaining ones form the expected value, which
        // may contain the separator.
        const QStringList p = splitParts(r);
        check(c, QStringLiteral("profile string"),
              text(QStringList(p.mid(2)).join(QStringLiteral(" | "))),
              toQt(api::API_GetProfileString(globals::IniFile, fromQt(text(p.value(0))),
                                             fromQt(text(p.value(1))))));
    } else if (w == QLatin1String("expect-profile-int")) {
        const QStringList p = splitParts(r);
        // The third part is handed to the call as its fallback and the fourth is the expected
        // result. A third part that is not a number becomes 0.
        const int16_t fallback = static_cast<int16_t>(p.value(2).toInt());
        check(c, QStringLiteral("profile int"), p.value(3),
              QString::number(api::API_GetProfileInt(globals::IniFile, fromQt(text(p.value(0))),
                                                     fromQt(text(p.value(1))), fallback)));
    } else if (w == QLatin1String("expect-section")) {
        const QStringList p = splitParts(r);
        check(c, QStringLiteral("section ") + p.value(0), p.value(1),
              api::API_ExistsProfileSection(globals::IniFile, fromQt(text(p.value(0))))
                  ? QStringLiteral("yes")
                  : QStringLiteral("no"));
    } else if (w == QLatin1String("expect-section-names")) {
        check(c, QStringLiteral("section names"), text(r),
              toQt(api::API_GetPrivateProfileSectionNames(globals::IniFile)));
    } else if (w == QLatin1String("write-profile")) {
        const QStringList p = splitParts(r);
        // Writes through the program's own settings call, not by editing the file as "file" does.
        api::API_WriteProfileString(
            globals::IniFile, fromQt(text(p.value(0))), fromQt(text(p.value(1))),
            fromQt(text(QStringList(p.mid(2)).join(QStringLiteral(" | ")))));
    }
}

// Turns leftovers into failures, so that an unexpected message box or launch cannot go unnoticed.
// They carry the number of the file's last line, as no command belongs to them. This also covers
// what happened during or after "close".
void Run::finish(int lastLine) {
    Command end;
    end.line = lastLine;
    while (m_messagesChecked < m_platform->messages.size()) {
        const RecordingPlatform::Message& m = m_platform->messages[m_messagesChecked++];
        fail(end, QStringLiteral("no unchecked message box"),
             toQt(m.title) + QStringLiteral(" | ") + iconName(m.icon) + QStringLiteral(" | ") +
                 shown(toQt(m.text)));
    }
    while (m_launchesChecked < m_platform->launches.size()) {
        const RecordingPlatform::Launch& l = m_platform->launches[m_launchesChecked++];
        fail(end, QStringLiteral("no unchecked launch"),
             toQt(l.prefix) + QStringLiteral(" | ") + toQt(l.path));
    }
    // Beeps remain here if any sounded after the last "expect-beeps", or if there was no such
    // command.
    if (m_platform->beeps != 0)
        fail(end, QStringLiteral("no uncounted beeps"), QString::number(m_platform->beeps));
}

} // namespace

Result runFile(const QString& path) {
    Result result;
    bool unreadable = false;
    const Parsed parsed = parse(path, unreadable);
    if (unreadable) {
        result.parseError = true;
        result.failures << QStringLiteral("%1:0: cannot parse: the file cannot be read").arg(path);
        return result;
    }
    // Returns before a Run is made, so a file with errors has no side effects.
    if (!parsed.errors.isEmpty()) {
        result.parseError = true;
        result.failures = parsed.errors;
        return result;
    }
    Run run(path);
    // A failed command does not end the scenario, so later checks are still made, and one early
    // failure can bring others with it.
    for (const Command& c : parsed.commands)
        run.execute(c);
    run.finish(parsed.lastLine);
    result.failures = run.failures;
    return result;
}

} // namespace scenario
