#pragma once

#include <QStringList>

class QWidget;

// What a user would see as broken on a shown page: a visible control cut by its parent or lying on a
// visible sibling, a column title cut by its column, two columns of one list with the same title.
// Controls without an object name (the inner parts of Qt's composite controls) are not looked at.
QStringList LayoutFaults(const QWidget& page);
