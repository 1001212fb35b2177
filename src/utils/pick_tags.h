#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The tags clients put on their picks: one text per photo, the tags joined
// by ",". Every piece counts as written (no trimming; an empty piece is a tag).
namespace PickTags {

struct Count
{
    QString name;
    int count = 0;

    bool operator==(const Count &) const = default;
};

// The tags of one photo; none when its text is absent or empty.
[[nodiscard]] QStringList split(const std::optional<QString> &tags);
// How often each tag occurs over all photos, in the order first met; a tag
// twice on one photo counts twice.
[[nodiscard]] QList<Count> statistics(const QList<std::optional<QString>> &tagsOfPhotos);
// Whether a photo's tags hold `tag` exactly (with case).
[[nodiscard]] bool carries(const std::optional<QString> &tags, const QString &tag);

} // namespace PickTags
