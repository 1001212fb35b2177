#pragma once

#include "model/json_reader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// "Digit text": a JSON text made only of decimal digits, which the service
// uses for some times and codes. Unlike "integer or numeric text", a JSON
// number, a sign or blanks are not accepted.
namespace DigitText {

[[nodiscard]] std::optional<qint64> parse(const QJsonValue &value);

// Required: a missing or malformed value fails the reader.
qint64 req(JsonReader &reader, const QString &key);
// Optional: absent or null gives nothing; anything but digit text fails the reader.
std::optional<qint64> opt(JsonReader &reader, const QString &key);

} // namespace DigitText
