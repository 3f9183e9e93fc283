/*
 * Qt asks canInsertFromMimeData whether a drag is welcome and hands the drop or paste to
 * insertFromMimeData; both go through localFile, and without onFile the base class decides.
 */
#include "shell/qt/linesfield.h"

#include <QMimeData>
#include <QUrl>

LinesField::LinesField(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

namespace {

// Only the first URL counts: of three dropped files the first is taken, and a web address in front
// gives an empty string.
QString localFile(const QMimeData* source) {
    if (!source->hasUrls() || source->urls().isEmpty() || !source->urls().front().isLocalFile())
        return QString();
    return source->urls().front().toLocalFile();
}

} // namespace

bool LinesField::canInsertFromMimeData(const QMimeData* source) const {
    return (onFile && !localFile(source).isEmpty()) ||
           QPlainTextEdit::canInsertFromMimeData(source);
}

void LinesField::insertFromMimeData(const QMimeData* source) {
    const QString file = localFile(source);
    if (onFile && !file.isEmpty()) {
        onFile(file);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
