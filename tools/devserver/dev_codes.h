#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures and sounds the stand-in service hands out.
namespace DevCodes {

// A code picture for `text` as a data address ("data:image/png;base64,..."):
// a code-like pattern drawn from the text, not a scannable code.
QString codePicture(const QString &text, int width);
// The same picture itself.
QImage codeImage(const QString &text, int width);

// One second of silence as a WAV file (the background music's stand-in).
QByteArray silentWav();

} // namespace DevCodes
