// glidwerk-scenarios: runs scenario files (*.scn) against the real window,
// offscreen, with the recording platform. See README.md for the format.
#include "scenario.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

// The offscreen platform's remarks about features it lacks are noise here.
static void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtDebugMsg || type == QtInfoMsg ||
        msg.contains(QLatin1String("propagateSizeHints")) ||
        msg.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

int main(int argc, char* argv[]) {
    // Installed before the application object exists, so that what Qt prints while it loads the
    // platform plugin passes through the filter too.
    qInstallMessageHandler(quietHandler);
    // The QApplication constructor reads this variable to pick its platform plugin, so it has to
    // be set first. A value already in the environment wins, which lets a scenario run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QStringList found;
            QDirIterator it(arg, {QStringLiteral("*.scn")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
            // Directory iteration promises no order. Each folder is sorted by itself, and the
            // order of the arguments stays.
            std::sort(found.begin(), found.end());
            files << found;
        } else {
            files << arg;
        }
    }

    int passed = 0, failed = 0;
    bool parseError = false;
    for (const QString& file : files) {
        const scenario::Result r = scenario::runFile(file);
        for (const QString& line : r.failures)
            std::printf("%s\n", line.toUtf8().constData());
        // Flushed after each file, so that its failures are out even if a later scenario crashes
        // the process.
        std::fflush(stdout);
        if (r.parseError)
            parseError = true;
        (r.failures.isEmpty() && !r.parseError ? passed : failed) += 1;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // A parse error outranks failed checks in the status, although its file is counted as failed
    // as well.
    if (parseError)
        return 2;
    return failed == 0 ? 0 : 1;
}
