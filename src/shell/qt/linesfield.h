// A field of several lines (the route's constraints): Tab leaves it, as it
// leaves every other field, and a file dropped or pasted on it goes to its
// drop handler instead of into its text.
#pragma once

#include <QPlainTextEdit>

#include <functional>

class LinesField : public QPlainTextEdit {
public:
    explicit LinesField(QWidget* parent);
    // Runs with the path of a local file dropped or pasted on the field.
    std::function<void(const QString& path)> onFile;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
