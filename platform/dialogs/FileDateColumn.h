#pragma once

#include <QIdentityProxyModel>

// The file dialog's files with their dates in the program's locale; the file model itself writes
// them in the system's, which may name no language at all.
class FileDateColumn : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};
