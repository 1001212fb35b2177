#include "page/widget/tools/tool_thumbs.h"

#include "imaging/tool_compress.h"
#include "platform/image_loader.h"

#include <QPointer>

ToolThumbs::ToolThumbs(QObject *parent)
    : QObject(parent)
{}

QImage ToolThumbs::image(const QString &path, int widthPx)
{
    const QSize size(widthPx, 0);
    QImage hit = ImageLoader::instance().cachedFile(path, size);
    if (hit.isNull() && !m_pending.contains(path))
        fetch(path, size);
    return hit;
}

QCoro::Task<> ToolThumbs::fetch(QString path, QSize size)
{
    m_pending.insert(path);
    QPointer<ToolThumbs> self(this);
    co_await ImageLoader::instance().loadFile(path, size);
    if (!self)
        co_return;
    // A photo that cannot be decoded stays pending: it is not asked for again.
    if (!ImageLoader::instance().cachedFile(path, size).isNull()) {
        m_pending.remove(path);
        Q_EMIT ready(path);
    }
}

ToolPhotoModel::ToolPhotoModel(QObject *parent)
    : QAbstractListModel(parent)
{}

void ToolPhotoModel::setPaths(const QStringList &paths)
{
    beginResetModel();
    m_paths = paths;
    m_dirtyFirst = m_dirtyLast = -1;
    endResetModel();
}

void ToolPhotoModel::touch(int row)
{
    if (row < 0 || row >= m_paths.size())
        return;
    const bool scheduled = m_dirtyFirst >= 0;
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
        return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return {};
}
