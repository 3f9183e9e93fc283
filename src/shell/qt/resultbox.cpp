#include "shell/qt/resultbox.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

// A line's layout forgets its shaped glyphs once laid out unless told to
// keep them, so every paint would shape every line (and measure its tabs)
// again: the result box's lines keep theirs until their text changes.
void ResultBox::keepGlyphs() {
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        b.layout()->setCacheEnabled(true);
}

// A recomputation changes a few numbers of a few lines. Replacing only the
// changed characters, each inside its own line, keeps every other line's
// laid-out glyphs, where setPlainText lays the whole text out anew (twice)
// and shapes every line again at the next paint. The same number of lines
// or nothing done.
bool ResultBox::editLines(const QString& shown) {
    QTextDocument* doc = document();
    if (doc->blockCount() != static_cast<int>(shown.count(QLatin1Char('\n'))) + 1 || doc->isEmpty())
        return false;
    // The layout would ask for the whole box to be repainted after each
    // change: the changed rows are repainted below instead.
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const QSizeF size = layout->documentSize();
    const bool blocked = layout->blockSignals(true);
    std::vector<int> changed;
    QTextCursor cursor(doc);
    QTextBlock block = doc->begin();
    qsizetype start = 0;
    while (block.isValid()) {
        qsizetype end = shown.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = shown.size();
        const QStringView line = QStringView(shown).mid(start, end - start);
        const QString old = block.text();
        if (QStringView(old) != line) {
            qsizetype head = 0;
            const qsizetype shortest = std::min(old.size(), line.size());
            while (head < shortest && old[head] == line[head])
                ++head;
            qsizetype tail = 0;
            while (tail < shortest - head &&
                   old[old.size() - 1 - tail] == line[line.size() - 1 - tail])
                ++tail;
            // One edit: the removal and the insertion are laid out once, and
            // the cursor's place is not measured.
            cursor.beginEditBlock();
            cursor.setPosition(block.position() + static_cast<int>(head));
            cursor.setPosition(block.position() + static_cast<int>(old.size() - tail),
                               QTextCursor::KeepAnchor);
            cursor.insertText(line.mid(head, line.size() - head - tail).toString());
            cursor.endEditBlock();
            changed.push_back(block.blockNumber());
        }
        start = end + 1;
        block = block.next();
    }
    layout->blockSignals(blocked);
    if (layout->documentSize() != size)
        emit layout->documentSizeChanged(layout->documentSize()); // the scroll bars follow
    const int width = viewport()->width();
    for (int number : changed) {
        const QRect row = rowOf(doc->findBlockByNumber(number));
        viewport()->update(QRect(0, row.top(), width, row.height()));
    }
    return true;
}
