#pragma once

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>

class QWidget;

// Saving a part of a view as a PNG picture (a share card with its code).
namespace PictureSaver {

// The least pixel ratio a saved picture is drawn at: a card 360 wide gives a
// picture at least 1080 pixels wide, sharp enough to print or forward.
inline constexpr qreal kMinRatio = 3.0;

// `area` alone (its children too, nothing around it) drawn at `ratio`.
[[nodiscard]] QImage render(QWidget *area, qreal ratio);
// The ratio of a saved picture of `area`: its window's pixel ratio, at least kMinRatio.
[[nodiscard]] qreal ratioFor(const QWidget *area);

// "保存到本地": draws `area`, encodes it as PNG off the UI loop, asks where to
// save it (suggesting `suggestedName`, made safe as a file name), and writes
// it there without leaving a half-written file. While `area` is still shown,
// the outcome is told over it: `successText` after a write, "保存失败" when the
// write failed; a cancelled question tells nothing. True when written.
QCoro::Task<bool> save(QPointer<QWidget> area, QString suggestedName, QString successText);

} // namespace PictureSaver
