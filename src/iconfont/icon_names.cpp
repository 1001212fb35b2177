/*
 * Converts between icon values and their text names through one table built from the icon list. A
 * value is the index of its text, so one direction is an array access and the other a linear
 * search.
 */
#include "iconfont/icon_names.h"

#include <array>

namespace {

// The empty u"" makes the joined literal UTF-16, as QStringView needs: `raw` becomes u"raw".
#define QYC_ICON_TEXT(n) QStringView(u"" #n),
constexpr std::array<QStringView, kIconNamesCount> kIconTexts{QYC_ICON_NAMES(QYC_ICON_TEXT)};
#undef QYC_ICON_TEXT

} // namespace

QList<IconNames> allIconNames()
{
    QList<IconNames> out;
    out.reserve(kIconNamesCount);
    for (int i = 0; i < kIconNamesCount; ++i)
        out.append(IconNames(i));
    return out;
}

QString iconNameText(IconNames name)
{
    // A negative value turns into a huge unsigned one, so the single comparison below rejects both
    // ends.
    const auto i = static_cast<std::size_t>(name);
    return i < kIconTexts.size() ? kIconTexts[i].toString() : QString();
}

std::optional<IconNames> iconNamesFromText(QStringView text)
{
    for (std::size_t i = 0; i < kIconTexts.size(); ++i) {
        if (kIconTexts[i] == text)
            return IconNames(i);
    }
    return std::nullopt;
}

IconNameArg getIconNames(const QString &name)
{
    if (const auto value = iconNamesFromText(name))
        return *value;
    // The unmatched text travels back in the variant, so the caller can still report it.
    return name;
}
