// The profile's result box: a read-only plain-text box whose recomputations
// change a few numbers in a few rows, so that it paints the rows it is
// asked for and nothing between them.
#pragma once

#include <QPlainTextEdit>

class ResultBox : public QPlainTextEdit {
public:
    explicit ResultBox(QWidget* parent) : QPlainTextEdit(parent) {}

    // A recomputation's text, line by line into the lines there are: false
    // (and nothing done) when the number of lines differs.
    bool editLines(const QString& shown);
    // Each line keeps its shaped glyphs until its text changes.
    void keepGlyphs();

    // Where a block's row stands in the viewport.
    QRect rowOf(const QTextBlock& block) const {
        return blockBoundingGeometry(block).translated(contentOffset()).toAlignedRect();
    }

protected:
    // Qt paints the bounding rectangle of what is to be repainted, every row
    // between two changed ones included (clipped away, but laid out and
    // drawn): each rectangle of it is painted on its own instead.
    void paintEvent(QPaintEvent* event) override {
        const QRegion region = event->region();
        if (region.rectCount() <= 1) {
            QPlainTextEdit::paintEvent(event);
            return;
        }
        for (const QRect& part : region) {
            QPaintEvent one(part);
            QPlainTextEdit::paintEvent(&one);
        }
    }
};
