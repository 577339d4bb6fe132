/*
 * Draws the pixmap through the style as it is, bypassing QLabel's disabled look; without a pixmap
 * QLabel paints as usual.
 */
#include "service/LedPicture.h"

#include <QPainter>
#include <QStyle>

void LedPicture::paintEvent(QPaintEvent* event) {
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemPixmap(&painter, contentsRect(), static_cast<int>(alignment()), picture);
}
