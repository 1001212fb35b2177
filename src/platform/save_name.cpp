#include "platform/save_name.h"

namespace SaveName {

QString sanitize(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        // Format characters too (direction overrides can disguise an extension), but
        // not the joiner that holds emoji sequences together.
        const bool control = c.category() == QChar::Other_Control ||
                             (c.category() == QChar::Other_Format && c.unicode() != 0x200D) ||
                             c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        out.append(separator || control ? QLatin1Char('_') : c);
    }
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

} // namespace SaveName
