#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>

class QWidget;

// Saving a view as a PNG picture (a business card, a share card with its
// code): the view alone, nothing around it, drawn at a pixel ratio of its own
// so the picture stays sharp when printed or sent on.
namespace PictureSaver {

// The least pixel ratio a saved picture is drawn at: a card 360 wide gives a
// picture at least 1080 pixels wide, sharp enough to print or forward.
inline constexpr qreal kMinRatio = 3.0;

// The ratio of a saved picture on a screen of `devicePixelRatio`: that ratio,
// but at least kMinRatio.
[[nodiscard]] qreal ratioFor(qreal devicePixelRatio);

// `area` and its children painted at `ratio` device pixels per pixel; what the
// view leaves unpainted (rounded corners) stays transparent.
[[nodiscard]] QImage render(QWidget *area, qreal ratio);

// The PNG bytes of `picture` (empty when it cannot be encoded); the caller
// runs it off the UI loop.
[[nodiscard]] QByteArray encodePng(const QImage &picture);

// "保存到本地": draws `area`, encodes it as PNG off the UI loop, asks where to
// save it (suggesting `suggestedName`), and writes it there without leaving a
// half-written file. While `area` is still shown, the outcome is told over it:
// `successText` after a write, `failureText` when the write failed; a
// cancelled question tells nothing. True when written.
QCoro::Task<bool> save(QPointer<QWidget> area, QString suggestedName, QString successText,
                       QString failureText = QStringLiteral("保存失败"));

} // namespace PictureSaver
