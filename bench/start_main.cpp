// glidwerk's own start, as in src/shell/qt/main.cpp, ending after the first frame.
#include "app/globals.h"
#include "first_frame.h"
#include "shell/qt/qtplatform.h"
#include "shell/qt/qtwindow.h"
#include "ui/formmain_handlers.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glidwerk"));
    QApplication::setWindowIcon(glidwerkIcon());
    QApplication::setFont(QtWindow::windowFont());

    QtPlatform platform;
    QtWindow window;
    QuitAfterFirstFrame quit;
    // The filter goes on before Form_Load, so that a frame shown during the load is not missed.
    // Declared after the window, it is destroyed first, and Qt then drops it from the window's
    // filters.
    window.installEventFilter(&quit);
    globals::reset(&window, &platform);
    FormMain::Form_Load();
    return QApplication::exec();
}
