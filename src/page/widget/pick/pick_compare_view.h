#pragma once

#include "page/pick/pick_gallery_source.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

// Comparison mode of the picking gallery: the compared photos in one row,
// each fitted whole into its tile, with the compare box, the remark button
// and the pick toggle under the pointer.
class PickCompareView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickCompareView)
public:
    static constexpr int kMargin = 20;
    static constexpr int kGap = 20;

    explicit PickCompareView(QWidget *parent = nullptr);

    void setSource(PickGallerySource *source);
    // The compared keys and the size of a tile.
    void setCompare(const QStringList &keys, QSize tile);
    [[nodiscard]] QList<QWidget *> tiles() const { return m_tiles; }
    // The tile sizes for `count` photos in a window of `window` size, with
    // the strip (86 px) shown or not.
    static QSize tileSize(int count, QSize window, bool stripShown);
    // Refreshes the pick toggles (the run's list changed).
    void refreshPicks();

signals:
    void uncompareRequested(const QString &key);
    void remarkRequested(const QString &key, QWidget *context);
    void selectRequested(const QString &key, QWidget *context);

private:
    QPointer<PickGallerySource> m_source;
    QStringList m_keys;
    QList<QWidget *> m_tiles;
};
