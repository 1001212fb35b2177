#pragma once

#include "controller/catalog/item_photo_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

class ElidedLabel;
class IconButton;
class QLabel;
class ZoomImageView;
class NetworkImage;
class ViewerFrame;
class ViewerPictures;
class ViewerStrip;

// The full-window viewer of a portfolio's or a package's photos: one photo
// large (an 1800-px thumbnail on the shared pan-and-zoom view), the strip of
// thumbnails, the file details, the keys and delete. It holds the grid's list
// as it was when it opened (shared, never edited by others) and never loads.
class ItemPhotoGalleryPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemPhotoGalleryPage)
public:
    static constexpr int kLargeWidth = 1800;
    static constexpr int kInfoWidth = 210;
    static constexpr qreal kMinZoom = 0.8;

    enum class Key
    {
        None,
        Escape,
        Left,
        Right,
        Delete
    };

    // The photos `controller` holds now, from `index`; a delete goes through it.
    ItemPhotoGalleryPage(ItemPhotoController &controller, int index, QWidget *parent = nullptr);

    // Pushes a viewer on the root navigator (nothing for an empty list).
    static void open(QWidget *context, ItemPhotoController &controller, int index);

    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] int count() const { return int(m_photos->size()); }
    [[nodiscard]] const SharedPhotoList &photos() const { return m_photos; }
    [[nodiscard]] bool isInfoShown() const { return m_showInfo; }
    [[nodiscard]] ZoomImageView *view() const { return m_view; }
    [[nodiscard]] ViewerPictures *pictures() const;
    [[nodiscard]] ViewerStrip *strip() const;
    [[nodiscard]] QString infoText() const; // the panel's four values, one a line

    void toNext();
    void toPrev();
    void showAt(int index); // a thumbnail's click: the zoom stays
    void toggleInfo();
    QCoro::Task<> deleteCurrent();

    // Where the viewer stands after the photo at `current` was deleted and
    // `left` photos remain: -1 closes it.
    [[nodiscard]] static int indexAfterDelete(int current, int left);
    // Of the keys held, the one handled: Esc, Left, Right, Delete in that order.
    [[nodiscard]] static Key keyToHandle(const QSet<int> &held);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void handleKeys();
    void close();
    void show(bool resetZoom);

    const ItemPhotoController::Kind m_kind;
    QPointer<ItemPhotoController> m_controller;
    SharedPhotoList m_photos;
    int m_current = 0;
    bool m_showInfo = false;
    QSet<int> m_held;

    ViewerFrame *m_frame = nullptr;
    ZoomImageView *m_view = nullptr;
    QWidget *m_info = nullptr;
    NetworkImage *m_infoThumb = nullptr;
    QList<QLabel *> m_infoValues;
};
