/*
 * Paints small round LED images and hands them out by index. Each list is built inside a
 * function-local static on its first call, because a QPixmap needs a running GUI application, and
 * later calls return the same vector. The position in a list is the image number callers use, so
 * entries must not be reordered. Tree nodes get their icon and their stored number together.
 */
#include "service/LedImages.h"

#include <QPainter>
#include <QTreeWidgetItem>

namespace {

const QColor Face(212, 208, 200);
const QColor Black(0, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Green(0, 192, 0);
const QColor Red(224, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Yellow(255, 255, 0);
const QColor BrightGreen(0, 255, 0);

// A round LED on a background; a second colour fills its right half.
QPixmap Picture(const QColor& background, const QColor& left, const QColor& right) {
    QPixmap pixmap(16, 16);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(left);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    if (right != left) {
        painter.setBrush(right);
        // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock: from
        // -90 degrees (the bottom) over 180 degrees covers the right half.
        painter.drawPie(QRectF(2.5, 2.5, 11, 11), -90 * 16, 180 * 16);
    }
    return pixmap;
}

QPixmap Plain(const QColor& background, const QColor& colour) {
    return Picture(background, colour, colour);
}

} // namespace

const std::vector<QPixmap>& LedImages::Led() {
    static const std::vector<QPixmap> images = [] {
        QPixmap empty(16, 16);
        empty.fill(Face);
        return std::vector<QPixmap>{empty,
                                    Plain(Face, Grey),
                                    Plain(Face, Green),
                                    Plain(Face, Red),
                                    Plain(Face, Blue),
                                    Plain(Face, Yellow),
                                    Plain(Black, Green),
                                    Plain(Black, Red),
                                    Plain(Face, BrightGreen),
                                    Picture(Face, Yellow, Green),
                                    Picture(Face, Yellow, Red)};
    }();
    return images;
}

const std::vector<QPixmap>& LedImages::Tree() {
    static const std::vector<QPixmap> images = [] {
        std::vector<QPixmap> list;
        for (const QColor& colour : {Black, Grey, Green, Red, Blue, Yellow}) {
            // The transparent background lets the tree row show around the LED, selected or not.
            list.push_back(Plain(Qt::transparent, colour));
        }
        return list;
    }();
    return images;
}

void LedImages::SetTreeImage(QTreeWidgetItem& node, int index) {
    // at() throws std::out_of_range for a bad index; -1 becomes a huge std::size_t and is caught
    // too. This happens before the node is touched, so icon and role never disagree.
    node.setIcon(0, QIcon(Tree().at(static_cast<std::size_t>(index))));
    node.setData(0, TreeImageRole, index);
}
