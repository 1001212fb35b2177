#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QObject>
#include <QStringList>

class PictureSet;

// Thumbnails of local photos for the tools' grids: decoded off the UI loop
// at the size shown, kept in the image loader's one memory cache.
class ToolThumbs final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolThumbs)
public:
    explicit ToolThumbs(QObject *parent = nullptr);

    // The thumbnail `widthPx` device pixels wide, or a null image while it is
    // being decoded (ready() follows).
    QImage image(const QString &path, int widthPx);

signals:
    void ready(const QString &path);

private:
    PictureSet *m_pictures;
};

// The rows of a photo grid: one full path each, as text that leads back to
// the file's bytes (NativeFile::pathText), shown by the name its folder's
// listing gives it (a name in GBK beside the same name in UTF-8 is numbered).
// Changes to single rows are gathered and told once per turn of the loop.
class ToolPhotoModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolPhotoModel)
public:
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit ToolPhotoModel(QObject *parent = nullptr);

    void setPaths(const QStringList &paths, const QStringList &names);
    [[nodiscard]] const QStringList &paths() const { return m_paths; }
    [[nodiscard]] int rowOf(const QString &path) const { return int(m_paths.indexOf(path)); }
    // Repaints the row soon (coalesced with the others of this turn).
    void touch(int row);
    void touchPath(const QString &path) { touch(rowOf(path)); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

private:
    void flush();

    QStringList m_paths;
    QStringList m_names;
    int m_dirtyFirst = -1;
    int m_dirtyLast = -1;
};
