/*
 * Shows the modification date in a file list in the short format of the program's default locale,
 * and passes all other data through unchanged.
 */
#include "platform/dialogs/FileDateColumn.h"

#include <QFileSystemModel>
#include <QLocale>

namespace {

constexpr int DateColumn = 3; // name, size, type, date modified

} // namespace

QVariant FileDateColumn::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || index.column() != DateColumn || files == nullptr) {
        return QIdentityProxyModel::data(index, role);
    }
    // The index belongs to this proxy and must be mapped before the file model can use it.
    return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
}
