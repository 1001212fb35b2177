/*
 * Computes zoom transforms, strip offsets, key actions and comparison changes from its arguments
 * alone. No state is kept here: the comparison functions change the caller's list and position in
 * place.
 */
#include "controller/pick/pick_gallery_rules.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace PickGalleryRules {

// The length of each matrix row is used, not m11 and m22 alone, so rotation does not hide the
// scale: doubled and turned by 90 degrees, m11 is 0 but the row still measures 2.
qreal scaleOf(const QTransform &t)
{
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

ZoomStep zoomStep(qreal scale, bool zoomIn, QSizeF window)
{
    // From scale 2 zooming in, a 1000 by 800 window gives s = 3 and a shift of -1000, -800: the
    // middle 500, 400 maps to 1500 - 1000, 1200 - 800, itself again.
    const qreal s = zoomIn ? scale + 1 : scale - 1;
    const qreal w = window.width();
    const qreal h = window.height();
    // Moved by (-(W/2)(s-1), -(H/2)(s-1)) and then scaled by s.
    return {s, QTransform(s, 0, 0, s, -(w / 2) * (s - 1), -(h / 2) * (s - 1))};
}

QTransform doubleTapTarget(const QTransform &current, QPointF at)
{
    if (!current.isIdentity())
        return {};
    const qreal k = kDoubleTapZoom;
    // The shift keeps the tapped point in place: x = 100 maps to 3 * 100 - 2 * 100 = 100.
    return QTransform(k, 0, 0, k, -(k - 1) * at.x(), -(k - 1) * at.y());
}

qreal stripOffset(int index, qreal windowWidth)
{
    return qreal(kTileWidth) * index + qreal(kTileGap) * (index - 1) - windowWidth / 2 + kTileWidth / 2.0;
}

KeyAction keyAction(int qtKey, int currentIndex, int count, bool comparing)
{
    if (comparing)
        return KeyAction::None;
    switch (qtKey) {
    case Qt::Key_Escape:
        return KeyAction::Close;
    case Qt::Key_Left:
        return currentIndex > 0 ? KeyAction::Previous : KeyAction::None;
    case Qt::Key_Right:
        return currentIndex < count - 1 ? KeyAction::Next : KeyAction::None;
    case Qt::Key_Space:
        return count > 0 ? KeyAction::Select : KeyAction::None;
    case Qt::Key_Return:
        return count > 0 ? KeyAction::Remark : KeyAction::None;
    default:
        return KeyAction::None;
    }
}

CompareResult checkToCompare(QStringList &compare, const QString &key, const QStringList &keys, int &current)
{
    CompareResult result;
    if (compare.contains(key)) {
        compare.removeAll(key);
    } else {
        // The first photo checked is compared with the one on screen, so that one goes in first.
        if (compare.isEmpty() && current >= 0 && current < keys.size())
            compare << keys.at(current);
        if (compare.size() >= kMaxCompare)
            result.refused = true;
        else if (!compare.contains(key))
            compare << key;
    }
    // Reached by unchecking down to one photo, or by checking the shown photo itself while nothing
    // is compared.
    if (compare.size() == 1) {
        const qsizetype at = keys.indexOf(compare.first());
        if (at >= 0)
            current = int(at);
        compare.clear();
        result.backToSingle = true;
    }
    return result;
}

void afterUnpick(QStringList &compare, const QString &key, int &current)
{
    if (current > 0)
        --current;
    // The removal runs before the size is read, so taking one of two photos out also clears the
    // other.
    if (compare.removeAll(key) > 0 && compare.size() < 2)
        compare.clear();
}

} // namespace PickGalleryRules
