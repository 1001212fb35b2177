/*
 * Supplies thumbnails through a PictureSet, whose arrivals are passed on as ready(), and holds the
 * list model of a photo grid. The two do not know each other: whoever hears ready() has to call
 * touchPath() to get the row repainted.
 */
#include "page/widget/tools/tool_thumbs.h"

#include "imaging/picture_set.h"
#include "platform/native_file.h"

ToolThumbs::ToolThumbs(QObject *parent)
    : QObject(parent)
    , m_pictures(new PictureSet(this))
{
    connect(m_pictures, &PictureSet::arrived, this, &ToolThumbs::ready);
}

QImage ToolThumbs::image(const QString &path, int widthPx)
{
    // A photo that cannot be decoded is not asked for again.
    return m_pictures->image(path, true, QSize(widthPx, 0));
}

ToolPhotoModel::ToolPhotoModel(QObject *parent)
    : QAbstractListModel(parent)
{}

void ToolPhotoModel::setPaths(const QStringList &paths, const QStringList &names)
{
    beginResetModel();
    m_paths = paths;
    m_names = names;
    // Forgets rows touched before the reset, since their numbers belong to the old list. A flush
    // already queued then finds -1 and returns.
    m_dirtyFirst = m_dirtyLast = -1;
    endResetModel();
}

void ToolPhotoModel::touch(int row)
{
    // Also catches the -1 that rowOf() gives touchPath() for an unknown path.
    if (row < 0 || row >= m_paths.size())
        return;
    const bool scheduled = m_dirtyFirst >= 0;
    // Touched rows merge into one range: rows 7, 2 and 5 give 2 to 7, including the untouched rows
    // between.
    m_dirtyFirst = scheduled ? std::min(m_dirtyFirst, row) : row;
    m_dirtyLast = scheduled ? std::max(m_dirtyLast, row) : row;
    if (!scheduled)
        QMetaObject::invokeMethod(this, &ToolPhotoModel::flush, Qt::QueuedConnection);
}

void ToolPhotoModel::flush()
{
    if (m_dirtyFirst < 0)
        return;
    const int first = m_dirtyFirst;
    const int last = std::min<int>(m_dirtyLast, int(m_paths.size()) - 1);
    m_dirtyFirst = m_dirtyLast = -1;
    if (first <= last)
        Q_EMIT dataChanged(index(first), index(last));
}

int ToolPhotoModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_paths.size());
}

QVariant ToolPhotoModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_paths.size())
        return {};
    const QString &path = m_paths.at(index.row());
    if (role == PathRole)
        return path;
    if (role == Qt::DisplayRole)
        return m_names.value(index.row(), NativeFile::shownName(path));
    return {};
}
