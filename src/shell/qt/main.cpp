// glidwerk: plans climbs and descents for flight-simulator pilots.
#include "app/globals.h"
#include "shell/qt/qtplatform.h"
#include "shell/qt/qtwindow.h"
#include "ui/formmain_handlers.h"

#include <QApplication>
#include <csignal>
#include <memory>

int main(int argc, char* argv[]) {
    // A file-size limit makes a settings write fail (and be reported as
    // failed) rather than end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glidwerk"));
    QApplication::setWindowIcon(glidwerkIcon());
    QApplication::setFont(QtWindow::windowFont());

    QtPlatform platform;
    QtWindow window;                  // created hidden; its load handler shows it
    std::unique_ptr<QtWindow> profil; // made when it is first opened
    globals::reset(&window, &platform, [&profil]() -> Controls* {
        if (!profil)
            profil = std::make_unique<QtWindow>(layout::formProfil(), layout::formProfilWiring());
        return profil.get();
    });
    FormMain::Form_Load();
    return QApplication::exec();
}
