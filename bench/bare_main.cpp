// The baseline for the start: a Qt program that shows one empty widget of
// the window's size and ends after its first frame.
#include "first_frame.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget widget;
    QuitAfterFirstFrame quit;
    widget.installEventFilter(&quit);
    widget.resize(242, 236);
    widget.show();
    return QApplication::exec();
}
