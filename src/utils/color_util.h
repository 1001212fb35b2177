#pragma once

#include <QString>

#include <optional>

// Colour texts of the service as colour values.
namespace ColorUtil {

// A colour text of hexadecimal digits as an opaque 0xAARRGGBB value: "00E64B"
// gives 0xFF00E64B, "" gives 0xFF. Nothing when the text is not hexadecimal
// digits alone ("#00E64B", "0x12", " 12") or is too long to be a number.
[[nodiscard]] std::optional<quint64> hexToInt(const QString &text);

} // namespace ColorUtil
