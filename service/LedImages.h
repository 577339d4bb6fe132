#pragma once

#include <QPixmap>
#include <Qt>

#include <vector>

class QTreeWidgetItem;

// The 16 x 16 pictures of the service view, made once and shared by every LED of the view and by
// the nodes of the main window's service tree.
namespace LedImages {

// ImageListLed (11 pictures on the face colour R212 G208 B200): 0 empty, 1 grey, 2 green, 3 red,
// 4 blue, 5 yellow, 6 green on black, 7 red on black, 8 green, 9 yellow and green, 10 yellow and red.
const std::vector<QPixmap>& Led();
// ImageListLEDTree (6 pictures): 0 black, 1 grey, 2 green, 3 red, 4 blue, 5 yellow.
const std::vector<QPixmap>& Tree();

// A node of the service tree shows image `index` of ImageListLEDTree; the index stays readable as the
// node's data of this role.
inline constexpr int TreeImageRole = Qt::UserRole + 1;
inline constexpr int TreeGrey = 1;
void SetTreeImage(QTreeWidgetItem& node, int index);

} // namespace LedImages
