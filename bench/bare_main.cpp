// The baselines for the start: a Qt program that shows one empty widget of
// the window's size and ends after its first frame, the floor of any Qt
// program. With --label the widget holds one line of text in the window's
// font, set up as glidwerk sets it up: what showing any text costs.
#include "first_frame.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget widget;
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(13);
        font.setStyleHint(QFont::SansSerif);
        QApplication::setFont(font);
        new QLabel(QStringLiteral("Steig- und Sinkraten"), &widget);
    }
    QuitAfterFirstFrame quit;
    widget.installEventFilter(&quit);
    widget.resize(242, 236);
    widget.show();
    return QApplication::exec();
}
