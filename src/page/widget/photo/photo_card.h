#pragma once

#include <QString>
#include <QStringList>

// What one card of a photo grid shows. A pane turns its records into these;
// the grid paints them and never reads the records themselves.
struct PhotoCard
{
    qint64 id = 0;
    // The thumbnail: an http(s) address, or a path on disk when `localFile`.
    QString source;
    bool localFile = false;
    QString name;
    QStringList tags;         // chips before the name
    int score = 0;            // small stars under the name
    bool recommended = false; // the "推荐" ribbon across the corner
    QString remark;           // a bar along the picture's foot; empty for none
    bool picked = false;      // the "已选" badge
    QString tooltip;          // plain text
};

// Drafts (and picks) carry ribbon, bar, badge, tags and stars under a
// three-line caption; finals only their name in two lines.
enum class PhotoCardStyle
{
    Draft,
    Final
};
