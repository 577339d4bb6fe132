#pragma once

#include "servicecenter/table/SiteCursor.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// The grid's view of a site table cursor: its visible rows in its order, the sixteen fields as
// columns, the row in editing with its unstored values.
class SiteTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    SiteTableModel(SiteCursor& cursor, QObject* owner);

    void SetTitles(const QStringList& titles);
    // The cursor's rows changed (a move is not a change); the grid is reset only when their number
    // did.
    void Refresh();
    bool CountChanged() const { return rows_ != cursor_.Count(); }
    // The row indicator moved or changed its mark.
    void RefreshIndicator();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Whether a column's cells can be edited now, and where an edited cell's text goes.
    std::function<bool(int column)> CellEditable;
    std::function<void(int row, int column, const QString& text)> StoreCell;

private:
    SiteCursor& cursor_;
    QStringList titles_;
    int rows_ = 0; // the rows the grid was last told of
    int indicatorRow_ = -1;
};
