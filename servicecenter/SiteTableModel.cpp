/*
 * Feeds a Qt grid from a site table cursor, converting the cursor's Cp1252 values to UTF-8 on each
 * read. Only the row count and the marked row are cached, so a change to the cursor shows up after
 * Refresh, or RefreshIndicator for a mere move. Edits leave through the StoreCell callback.
 */
#include "servicecenter/SiteTableModel.h"

#include "common/Cp1252.h"

SiteTableModel::SiteTableModel(SiteCursor& cursor, QObject* owner)
    : QAbstractTableModel(owner), cursor_(cursor), rows_(cursor.Count()) {}

void SiteTableModel::SetTitles(const QStringList& titles) {
    titles_ = titles;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void SiteTableModel::Refresh() {
    // A reset makes views drop their selection and current cell, so it is kept for a changed
    // count, such as 5 rows cached and 4 in the cursor.
    if (rows_ != cursor_.Count()) {
        beginResetModel();
        rows_ = cursor_.Count();
        indicatorRow_ = cursor_.Position();
        endResetModel();
        return;
    }
    // The same number of rows: their values and order may have changed, not the grid's shape.
    if (rows_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    }
    RefreshIndicator();
}

void SiteTableModel::RefreshIndicator() {
    const int row = cursor_.Position();
    // A move from row 2 to row 5 repaints both headers, clearing the old mark; an unmoved row is
    // repainted too, as its mark may have changed.
    for (const int changed : {indicatorRow_, row}) {
        if (changed >= 0 && changed < rows_) {
            emit headerDataChanged(Qt::Vertical, changed, changed);
        }
    }
    indicatorRow_ = row;
}

// The cached count is returned because Qt expects it to change only inside a reset.
int SiteTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SiteTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(SiteFieldCount);
}

QVariant SiteTableModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid()) {
        return {};
    }
    return QString::fromStdString(Cp1252ToUtf8(cursor_.ValueAt(index.row(), index.column())));
}

QVariant SiteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section == cursor_.Position() ? QString(cursor_.CurrentState() == SiteCursor::State::Browse ? ">" : "*")
                                             : QString();
    }
    return titles_.value(section);
}

Qt::ItemFlags SiteTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without the callback the grid stays read-only.
    if (index.isValid() && CellEditable && CellEditable(index.column())) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool SiteTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !StoreCell) {
        return false;
    }
    StoreCell(index.row(), index.column(), value.toString());
    emit dataChanged(index, index);
    return true;
}
