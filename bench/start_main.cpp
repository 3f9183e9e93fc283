// glidwerk's own start, as in src/main.cpp, ending after the first frame.
#include "app/globals.h"
#include "first_frame.h"
#include "shell/qt/formmain.h"
#include "shell/qt/realplatform.h"
#include "ui/formmain_handlers.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glidwerk"));
    QApplication::setWindowIcon(glidwerkIcon());
    QApplication::setFont(FormMainWindow::windowFont());

    RealPlatform platform;
    FormMainWindow window;
    QuitAfterFirstFrame quit;
    window.installEventFilter(&quit);
    globals::reset(&window, &platform);
    FormMain::Form_Load();
    return QApplication::exec();
}
