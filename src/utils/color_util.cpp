#include "utils/color_util.h"

#include <algorithm>

namespace {

// "FF" and the text must fit a 64-bit value.
constexpr qsizetype kMaxDigits = 14;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

namespace ColorUtil {

std::optional<quint64> hexToInt(const QString &text)
{
    if (text.size() > kMaxDigits || !std::all_of(text.begin(), text.end(), isHexDigit))
        return std::nullopt;
    bool ok = false;
    const quint64 value = (QStringLiteral("FF") + text).toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace ColorUtil
