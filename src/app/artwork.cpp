/*
 * Paints the program's pictures with QPainter at run time: a dark background fixed at 1011 x 588,
 * a light background sized to the about box, and an application icon at four sizes. All three use
 * drawMark, a calendar page with a tick, drawn in proportion to whatever box it is given.
 */
#include "app/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Artwork {

namespace {

const QColor kDeep(18, 52, 86);
const QColor kSea(38, 112, 150);
const QColor kLight(226, 238, 245);
const QColor kAccent(242, 169, 59);

// A calendar page with a tick: the program follows what falls due.
void drawMark(QPainter &painter, const QRectF &box)
{
    // save and restore leave the caller's pen, brush and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Every measure is a tenth of the box's width; e.g. a 120-pixel box gives 12-pixel units and a
    // page inset 12 pixels at the sides, 18 at the top and 6 at the bottom.
    const qreal unit = box.width() / 10.0;
    QRectF page = box.adjusted(unit, unit * 1.5, -unit, -unit * 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLight);
    painter.drawRoundedRect(page, unit, unit);
    painter.setBrush(kAccent);
    painter.drawRoundedRect(QRectF(page.left(), page.top(), page.width(), unit * 2), unit, unit);
    // The header band is rounded on all corners; this plain rectangle over its lower half squares
    // off the bottom ones, so only the top corners stay round.
    painter.drawRect(QRectF(page.left(), page.top() + unit, page.width(), unit));
    QPainterPath tick;
    // The tick's points are fractions of the page, so it keeps its shape at any size.
    tick.moveTo(page.left() + page.width() * 0.25, page.top() + page.height() * 0.62);
    tick.lineTo(page.left() + page.width() * 0.43, page.top() + page.height() * 0.80);
    tick.lineTo(page.left() + page.width() * 0.76, page.top() + page.height() * 0.40);
    painter.setPen(QPen(kSea, unit * 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    painter.restore();
}

} // namespace

QPixmap background()
{
    QPixmap picture(1011, 588);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 1011, 588);
    sky.setColorAt(0, kDeep);
    sky.setColorAt(1, kSea);
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    // Six translucent circles, each 60 pixels further left, 25 lower, 30 smaller in radius and a
    // little more opaque (alpha 10 to 30).
    for (int i = 0; i < 6; ++i) {
        painter.setBrush(QColor(255, 255, 255, 10 + i * 4));
        painter.drawEllipse(QPointF(820 - i * 60, 470 + i * 25), 260 - i * 30, 260 - i * 30);
    }
    drawMark(painter, QRectF(60, 60, 120, 120));
    QFont title = painter.font();
    title.setPointSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(kLight);
    painter.drawText(QRectF(200, 70, 700, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vexo mgt"));
    QFont line = painter.font();
    line.setPointSize(13);
    line.setBold(false);
    painter.setFont(line);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(QRectF(202, 130, 700, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Clients, operations, maintenance and billing, followed up."));
    return picture;
}

QPixmap aboutBackground(const QSize &size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient light(0, 0, size.width(), size.height());
    light.setColorAt(0, kLight);
    light.setColorAt(1, QColor(198, 220, 233));
    painter.fillRect(picture.rect(), light);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(38, 112, 150, 28));
    // The circle and the mark scale with the height; the mark is 45 percent of it, placed 16
    // pixels from the right edge.
    painter.drawEllipse(QPointF(size.width() * 0.85, size.height() * 0.9), size.height() * 0.8, size.height() * 0.8);
    const qreal mark = size.height() * 0.45;
    drawMark(painter, QRectF(size.width() - mark - 16, 12, mark, mark));
    return picture;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        QPixmap picture(size, size);
        // A new QPixmap's contents are undefined, so it is cleared first or they would show around
        // the rounded corners.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDeep);
        painter.drawRoundedRect(picture.rect(), size / 6.0, size / 6.0);
        // The mark is lifted by 5 percent of the icon's size.
        drawMark(painter, QRectF(0, -size * 0.05, size, size));
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace Artwork
