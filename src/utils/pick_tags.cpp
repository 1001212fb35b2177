/*
 * Splits comma-joined tag texts and, on top of that, counts tags and tests for one.
 */
#include "utils/pick_tags.h"

#include <QHash>

namespace PickTags {

QStringList split(const std::optional<QString> &tags)
{
    // Splitting an empty text would give one empty tag, so it returns early.
    if (!tags || tags->isEmpty())
        return {};
    return tags->split(QLatin1Char(','));
}

QList<Count> statistics(const QList<std::optional<QString>> &tagsOfPhotos)
{
    QList<Count> out;
    // Maps a tag to its position in `out`, which stays valid because `out` only grows.
    QHash<QString, qsizetype> at;
    for (const std::optional<QString> &tags : tagsOfPhotos) {
        for (const QString &piece : split(tags)) {
            const auto it = at.constFind(piece);
            if (it != at.cend()) {
                ++out[*it].count;
            } else {
                at.insert(piece, out.size());
                out.append({piece, 1});
            }
        }
    }
    return out;
}

bool carries(const std::optional<QString> &tags, const QString &tag)
{
    return split(tags).contains(tag);
}

} // namespace PickTags
