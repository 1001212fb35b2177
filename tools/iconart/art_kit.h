#pragma once
// Shapes for drawing the icon set. Every shape is a filled outline: the program
// recolours icons by rewriting each path's fill, so nothing may rely on strokes.
// Coordinates are in the icon's box, 1024 high.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

namespace art {

using P = QPainterPath;

struct Layer
{
    P path;
    QString fill;
    double opacity = 1.0; // part of the art; kept when the icon is recoloured
};

struct Icon
{
    QString name;
    int width = 1024;
    QList<Layer> layers;
};

// Primitives.
P rect(double x, double y, double w, double h);
P rrect(double x, double y, double w, double h, double r);
P circle(double cx, double cy, double r);
P ellipse(double cx, double cy, double rx, double ry);
P ring(double cx, double cy, double r, double w);
P poly(const QList<QPointF> &pts);
// An outline of `w` wide lines through the points (round caps and joins unless told).
P line(const QList<QPointF> &pts, double w, Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin);
// Outline of any centre line.
P stroke(const P &centre, double w, Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin);
// A `w` wide arc of radius r; angles in degrees, counter-clockwise from 3 o'clock.
P arc(double cx, double cy, double r, double startDeg, double spanDeg, double w, Qt::PenCapStyle cap = Qt::RoundCap);
// An outline grown by d on every side, corners rounded (used to soften polygons).
P grow(const P &p, double d);
// A triangle whose tip is at `tip`, pointing along `dir`.
P arrowHead(QPointF tip, QPointF dir, double length, double width);
// A gear with `teeth` rounded teeth around a ring.
P gear(double cx, double cy, double r, int teeth, double toothW, double toothH, double holeR);
// A check mark inside the box (x, y, w, h).
P check(double x, double y, double w, double h, double weight);
// Text outlines scaled to fit the box, centred in it.
P text(const QString &s, const QString &family, int weight, const QRectF &box, double letterSpacing = 0);

// Transforms.
P rotate(const P &p, double deg, QPointF centre);
P move(const P &p, double dx, double dy);
P scaleAbout(const P &p, double s, QPointF centre);
P mirrorX(const P &p, double axisX);

// Common pictures used by several icons.
P documentBody(double x, double y, double w, double h, double fold, double r);
P documentFold(double x, double y, double w, double fold, double r);
P mountain(const QRectF &frame);

// The SVG document of one icon.
QByteArray toSvg(const Icon &icon);

// A sheet of the icons at 128, 24 and 16 pixels on dark and light grounds.
bool writePreview(const QList<Icon> &icons, const QString &file);

// The icon lists, by family.
QList<Icon> uiIcons();
QList<Icon> windowIcons();
QList<Icon> photoIcons();
QList<Icon> fileIcons();
QList<Icon> markIcons();
QList<Icon> letteringIcons();
QList<Icon> photographerIcons();

} // namespace art
