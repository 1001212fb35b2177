#pragma once

#include "controller/catalog/item_photo_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>

class MenuFlyout;
class ProgressRing;
class PhotoGridView;

// The photos of a portfolio or a package: a ring while the first page loads,
// then the painted grid (an add tile first, then one tile per photo;
// thumbnails decoded off the UI loop at the shown size) or, for an empty
// portfolio, the empty state. Taps select, a double tap or Enter opens the
// viewer, tiles drag to a new place (the grid's reorder mode), the menu
// previews, sets the cover, pins and deletes, and files chosen or dropped go
// through the duplicate filter to the upload dialog.
class ItemPhotoGrid final : public QStackedWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemPhotoGrid)
public:
    static constexpr int kGap = 10;
    static constexpr int kPortMargin = 25;
    static constexpr int kComboThumb = 200;

    ItemPhotoGrid(ItemPhotoController *controller, QWidget *parent = nullptr);
    ~ItemPhotoGrid() override;

    [[nodiscard]] PhotoGridView *grid() const { return m_grid; }
    [[nodiscard]] QWidget *emptyState() const { return m_empty; }
    [[nodiscard]] ItemPhotoController *controller() const { return m_controller; }
    // The thumbnail width (logical px) of a portfolio tile in a window `windowWidth` wide.
    [[nodiscard]] static int portThumbWidth(int windowWidth) { return std::max(60, (windowWidth - 270) / 2); }

    // Of the photo tiles on screen now: how many show their picture, of how many.
    [[nodiscard]] QPair<int, int> picturesShown() const;

    // What the tiles' gestures run (public for the tests' clicks and keys).
    void tapPhoto(int index, ItemPhotoController::Modifier modifier);
    void dropMove(int from, int to);
    void openMenu(int index, QPoint globalPos);
    void openAddMenu(QPoint globalPos);
    QCoro::Task<> chooseFiles();
    QCoro::Task<> chooseFolder();
    QCoro::Task<> takeDropped(QStringList paths);
    // The hand-off to the upload dialog, after the duplicate filter.
    void handOff(const QStringList &files);

signals:
    // Ctrl with the wheel over a portfolio's photos: the column count's slider moves.
    void zoomWheeled(int angleDelta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    // The grid's cards follow the list: a page added at the end is appended.
    void showList();
    [[nodiscard]] int requestWidth();
    void handleKeys();
    [[nodiscard]] ItemPhotoController::Modifier modifierNow() const;
    [[nodiscard]] bool isPort() const { return m_controller->kind() == ItemPhotoController::Kind::Portfolio; }

    QPointer<ItemPhotoController> m_controller;
    ProgressRing *m_ring = nullptr;
    QWidget *m_empty = nullptr;
    PhotoGridView *m_grid = nullptr;
    MenuFlyout *m_menu = nullptr;
    SharedPhotoList m_shown;
    QSet<int> m_held;
    bool m_leftShift = false;
};
