// The baseline for the start: a Qt program that shows one empty widget of
// the window's size and ends after its first frame. With --label the widget
// holds one line of text, which shows what loading a font costs alone.
#include "first_frame.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget widget;
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        new QLabel(QStringLiteral("Steig- und Sinkraten"), &widget);
    QuitAfterFirstFrame quit;
    widget.installEventFilter(&quit);
    widget.resize(242, 236);
    widget.show();
    return QApplication::exec();
}
