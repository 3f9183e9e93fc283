// The constraints' field as files meet it: a file dropped on it goes to its
// drop handler and leaves its text, dropped text goes into the text.
#include "shell/qt/linesfield.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Sends the events of a real drag in their order, enter, move and drop, without a drag session.
// They go to the viewport, the child widget of a scroll area that receives its drops. sendEvent
// delivers at once, so the field has reacted when this returns.
void drop(LinesField& field, QMimeData& data) {
    const QPoint at(20, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field.viewport(), &dropped);
}

TEST(LinesField, ADroppedFileIsReadAndDroppedTextIsTyped) {
    LinesField field(nullptr);
    field.resize(232, 176);
    field.show();
    QStringList files;
    field.onFile = [&](const QString& path) { files << path; };
    field.setPlainText(QStringLiteral("ALPHA 110 FL280B"));

    QMimeData file;
    // The blank in the name would show up as "%20" if the handler were given the encoded URL
    // instead of the local path.
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/route 1.fgfp"))});
    drop(field, file);
    EXPECT_EQ(files, QStringList{QStringLiteral("/tmp/route 1.fgfp")});
    EXPECT_EQ(field.toPlainText(), QStringLiteral("ALPHA 110 FL280B"));

    QMimeData words;
    words.setText(QStringLiteral("\nBRAVO 35 14000A"));
    drop(field, words);
    // The count stays at one, so dropped text has not gone to the file handler as well.
    EXPECT_EQ(files.size(), 1);
    EXPECT_TRUE(field.toPlainText().contains(QStringLiteral("BRAVO 35 14000A")))
        << field.toPlainText().toStdString();
}

} // namespace
