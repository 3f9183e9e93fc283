// The aircraft list's model: its entries as one text and where each
// begins, so that thousands of aircraft are added in one insert.
#pragma once

#include "base/text.h"
#include "shell/qt/qtext.h"

#include <QAbstractListModel>

#include <vector>

// A list's entries as one text and where each begins: thousands of aircraft
// are added in one insert, without an item object or a string of their own,
// and an entry becomes a string only when the list shows or gives it.
class EntryList : public QAbstractListModel {
public:
    explicit EntryList(QObject* parent) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_ends.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({}) ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const size_t row = static_cast<size_t>(index.row());
        return toQt(TextView(m_chars).substr(begin(row), m_ends[row] - begin(row)));
    }
    // What QComboBox's own insertItem, setItemText and removeItem ask of a model.
    bool insertRows(int row, int count, const QModelIndex& parent) override {
        if (parent.isValid() || row < 0 || row > rowCount({}) || count < 1)
            return false;
        beginInsertRows({}, row, row + count - 1);
        m_ends.insert(m_ends.begin() + row, static_cast<size_t>(count),
                      begin(static_cast<size_t>(row)));
        endInsertRows();
        return true;
    }
    bool removeRows(int row, int count, const QModelIndex& parent) override {
        if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount({}))
            return false;
        beginRemoveRows({}, row, row + count - 1);
        const size_t from = begin(static_cast<size_t>(row));
        const size_t gone = m_ends[static_cast<size_t>(row + count) - 1] - from;
        m_chars.erase(from, gone);
        m_ends.erase(m_ends.begin() + row, m_ends.begin() + row + count);
        for (size_t i = static_cast<size_t>(row); i < m_ends.size(); ++i)
            m_ends[i] -= gone;
        endRemoveRows();
        return true;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.row() >= rowCount({}) ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return false;
        const size_t row = static_cast<size_t>(index.row());
        const size_t length = m_ends[row] - begin(row);
        const Text now = fromQt(value.toString());
        m_chars.replace(begin(row), length, now);
        for (size_t i = row; i < m_ends.size(); ++i)
            m_ends[i] = m_ends[i] - length + now.size();
        emit dataChanged(index, index, {role});
        return true;
    }
    void append(const std::vector<TextView>& entries) {
        if (entries.empty())
            return;
        const int first = rowCount({});
        beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
        size_t chars = m_chars.size();
        for (TextView e : entries)
            chars += e.size();
        m_chars.reserve(chars);
        m_ends.reserve(m_ends.size() + entries.size());
        for (TextView e : entries) {
            m_chars.append(e);
            m_ends.push_back(m_chars.size());
        }
        endInsertRows();
    }

private:
    // Where a row's text begins in m_chars.
    size_t begin(size_t row) const { return row == 0 ? 0 : m_ends[row - 1]; }

    Text m_chars;
    std::vector<size_t> m_ends;
};
