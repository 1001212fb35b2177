/*
 * Matches by base name in two passes over hash sets: the folder's files against the listed names,
 * then the listed names against the bases found.
 */
#include "filetools/split_match.h"

#include <QSet>

#include <algorithm>

SplitMatch matchNames(const QStringList &names, const QStringList &files, FileNames::TargetType type)
{
    QSet<QString> wanted;
    wanted.reserve(names.size());
    for (const QString &name : names)
        wanted.insert(FileNames::splitBaseName(name));

    SplitMatch out;
    QSet<QString> found;
    for (const QString &file : files) {
        // Skipped before `found` is filled, so a name whose only file is of another type ends up
        // unmatched.
        if (!FileNames::hasTargetType(file, type))
            continue;
        const QString base = FileNames::splitBaseName(file);
        if (wanted.contains(base)) {
            out.matched << file;
            found.insert(base);
        }
    }
    std::sort(out.matched.begin(), out.matched.end()); // QString's < compares UTF-16 code units

    // Walks the list rather than `wanted`, which has lost its order and repeats.
    for (const QString &name : names) {
        if (!found.contains(FileNames::splitBaseName(name)))
            out.unmatched << name;
    }
    return out;
}
