#pragma once

#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <QTransform>

// The arithmetic of the picking galleries, apart from their widgets: the zoom
// buttons and the double tap, the strip's offset, the keys, comparison and
// what an unpick in a picks-only gallery does to the position.
namespace PickGalleryRules {

inline constexpr qreal kMinZoom = 0.8;
inline constexpr qreal kMaxZoom = 5;
inline constexpr qreal kDoubleTapZoom = 3;
inline constexpr qreal kWheelDivisor = 500; // a wheel delta d scales by e^(d/500)
inline constexpr int kTileWidth = 80;
inline constexpr int kTileGap = 5;
inline constexpr int kMaxCompare = 4;

// The largest scale along an axis of `t`.
[[nodiscard]] qreal scaleOf(const QTransform &t);
[[nodiscard]] inline bool canZoomOut(qreal scale)
{
    return scale > 1;
}
[[nodiscard]] inline bool canZoomIn(qreal scale)
{
    return scale < kMaxZoom;
}

// A zoom button: one whole step from `scale`, about the middle of the window
// (not of the viewer), the pan dropped. The step is not limited: from 4.5 it
// gives 5.5, and then both zoom-in buttons are off.
struct ZoomStep
{
    qreal scale = 1;
    QTransform target;
};
[[nodiscard]] ZoomStep zoomStep(qreal scale, bool zoomIn, QSizeF window);

// A double tap at `at`: to 3 about that point when fitted, else back to fit.
[[nodiscard]] QTransform doubleTapTarget(const QTransform &current, QPointF at);

// The strip's scroll offset that centres tile `index` (before the strip keeps
// it within its range).
[[nodiscard]] qreal stripOffset(int index, qreal windowWidth);

enum class KeyAction
{
    None,
    Close,
    Previous,
    Next,
    Select,
    Remark
};
// What a key does in single view; nothing in comparison mode.
[[nodiscard]] KeyAction keyAction(int qtKey, int currentIndex, int count, bool comparing);

// Comparison: `compare` holds the keys of the compared photos, `keys` those of
// the gallery's list, `current` the shown position.
struct CompareResult
{
    bool refused = false;      // a fifth photo: "最多只能对比4张照片"
    bool backToSingle = false; // one photo was left: it is shown
};
CompareResult checkToCompare(QStringList &compare, const QString &key, const QStringList &keys, int &current);

// An unpick in a picks-only gallery succeeded: the position steps back by
// one (when above 0) and the photo leaves the comparison, which ends below
// two photos.
void afterUnpick(QStringList &compare, const QString &key, int &current);

} // namespace PickGalleryRules
