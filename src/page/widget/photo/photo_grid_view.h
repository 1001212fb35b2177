#pragma once

#include "page/widget/custom/tile_scroll_area.h"
#include "page/widget/photo/photo_card.h"
#include "page/widget/photo/photo_card_painter.h"

#include <QHash>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QSet>

#include <functional>
#include <memory>

class PhotoThumbs;
class Timer;

// Draws the cells of a grid whose tiles are not the panes' photo cards (the
// photos of a portfolio or a package): the grid keeps the layout, the pointer
// and the thumbnails; the delegate the looks.
class PhotoGridDelegate
{
public:
    struct State
    {
        bool selected = false;
        bool hovered = false;
        bool dropTarget = false; // a card dragged in the reorder mode would drop here
    };
    virtual ~PhotoGridDelegate() = default;
    [[nodiscard]] virtual int cellHeight(int width) const = 0;
    // The size a cell's thumbnail is decoded at (device pixels; a zero
    // height keeps the aspect ratio from the width).
    [[nodiscard]] virtual QSize thumbPx(QSize cell, qreal dpr) const = 0;
    // The decoded thumbnail as a cell `cell` big shows it: scaled smoothly,
    // once, to the device pixels it covers. The grid keeps what this returns
    // for the cards on screen and hands it to paintCard(), which copies it.
    [[nodiscard]] virtual QImage fitThumb(const QImage &thumb, QSize cell, qreal dpr) const = 0;
    virtual void paintCard(QPainter &painter, const QRectF &cell, const QImage &fitted, State state) const = 0;
    virtual void paintLeadingTile(QPainter &painter, const QRectF &cell, bool hovered) const = 0;
};

// A vertically scrolling grid of photo cards, painted (no widget per card):
// only the rows on screen are laid out and painted, and their thumbnails are
// decoded off the UI loop at the size shown (PhotoThumbs). Each card on
// screen keeps its thumbnail scaled to its cell, so a paint copies pictures
// and never scales them; pictures that arrive within one turn of the loop
// repaint only their own cards. Item 0 may be a leading tile (the upload tile
// of a pane); card indexes never count it.
//
// The grid only shows and reports: taps, right-clicks, the wheel with Ctrl
// and key events go out as signals, and the owner keeps the selection and
// passes the chosen ids back with setSelectedIds().
//
// In the reorder mode a left press on a card followed by a move of
// kDragStart pixels picks the card up: the place it would drop on is marked,
// and the release there reports cardMoved(from, to) (the leading tile counts
// as place 0). Since a press may become a drag, taps are told on the release,
// over the item that was pressed.
class PhotoGridView final : public TileScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoGridView)
public:
    // What indexAt() answers over the leading tile.
    static constexpr int kLeadingTile = -2;
    // The pointer rests this long on a card before its tooltip shows.
    static constexpr int kTooltipDelayMs = 500;
    // The pointer moves this far (Manhattan length) with the button down before a card is picked up.
    static constexpr int kDragStart = 6;

    struct Options
    {
        int columns = 5;
        QMargins insets{25, 0, 25, 25};
        int hSpacing = 10;
        int vSpacing = 15;
        bool leadingTile = false;
        // The width asked of the picture host for every card
        // (the thumbnail address; the decode is at the size shown).
        int requestWidth = 1000;
        // What a user reads for the leading tile (its accessible name).
        QString leadingTileName;
        // Cards are dragged to a new place (see above).
        bool reorder = false;
    };

    explicit PhotoGridView(PhotoCardStyle style, QWidget *parent = nullptr);
    ~PhotoGridView() override;

    void setOptions(const Options &options);
    [[nodiscard]] const Options &options() const { return m_options; }
    void setColumns(int columns);
    // Turns a card's `source` into the address to fetch; the default asks the
    // picture host for `requestWidth` pixels. Local files are read as they are.
    void setSourceMapper(std::function<QString(const QString &source, int requestWidth)> mapper);
    // Cells drawn by `delegate` in place of the photo cards of the style.
    void setDelegate(std::unique_ptr<const PhotoGridDelegate> delegate);

    void setCards(QList<PhotoCard> cards);
    void appendCards(const QList<PhotoCard> &cards);
    void setCard(int index, const PhotoCard &card);
    [[nodiscard]] const QList<PhotoCard> &cards() const { return m_cards; }
    void setSelectedIds(QSet<qint64> ids);
    [[nodiscard]] const QSet<qint64> &selectedIds() const { return m_selected; }

    // While this answers true the wheel does not scroll but asks to zoom.
    void setWheelZoomsWhen(std::function<bool()> when) { m_wheelZooms = std::move(when); }

    // The card's width (the picture box is square) and the whole cell's height.
    [[nodiscard]] int cardWidth() const { return m_cardWidth; }
    [[nodiscard]] int cellHeight() const;
    // A card index, kLeadingTile, or -1 over the background (viewport coordinates).
    [[nodiscard]] int indexAt(QPoint pos) const override;
    // Where card `index` sits now (viewport coordinates).
    [[nodiscard]] QRect cardRect(int index) const;
    [[nodiscard]] QRect leadingTileRect() const;
    void scrollToCard(int index);
    // The card indexes painted by the last paint.
    [[nodiscard]] QList<int> paintedCards() const { return m_painted; }
    [[nodiscard]] PhotoThumbs *thumbs() const { return m_thumbs; }
    // What a user reads for card `index` (its name) or for kLeadingTile, and
    // where either is drawn now (viewport coordinates).
    [[nodiscard]] QString nameOf(int index) const;
    [[nodiscard]] QRect rectOf(int index) const;
    // Of the cards on screen now: how many have their picture to show, of how many.
    [[nodiscard]] QPair<int, int> picturesShown() const;
    // The reorder mode's drag: the place it would drop on (a card index,
    // kLeadingTile, or -1 over no place).
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    [[nodiscard]] int dropTarget() const { return m_dropTarget; }

signals:
    void cardTapped(int index, Qt::KeyboardModifiers modifiers);
    void cardSecondaryTapped(int index, QPoint globalPos);
    void leadingTileTapped(QPoint globalPos);
    void backgroundTapped();
    // The reorder mode: card `from` was dropped on the place of card `to`.
    void cardMoved(int from, int to);
    // A wheel event while zooming is on: towards the user (more, smaller columns) or away.
    void zoomWheel(bool towardsUser);
    // A key went down or up while the grid had the focus; read the held keys.
    void keysChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void relayout() override;
    void press(QMouseEvent *event);
    // The reorder mode's gesture.
    void holdPress(QMouseEvent *event);
    [[nodiscard]] bool dragMove(QMouseEvent *event);
    void releaseHeld(QMouseEvent *event);
    void setDropTarget(int index);
    void cancelDrag();
    void updateCursor();
    [[nodiscard]] QString thumbSource(const PhotoCard &card) const;
    [[nodiscard]] QSize thumbPx() const;
    [[nodiscard]] int itemCount() const;
    [[nodiscard]] QRect itemRect(int item) const; // content coordinates
    [[nodiscard]] int rowPitch() const;
    // The items whose rows meet the content rows top to bottom: the first and one past the last.
    [[nodiscard]] QPair<int, int> itemsBetween(int top, int bottom) const;
    [[nodiscard]] QPair<int, int> itemsOnScreen() const;
    // The card's thumbnail fitted to its cell, or null while it is not decoded (then it is wanted).
    [[nodiscard]] QImage pictureOf(const PhotoCard &card, const QString &source, QSize px);
    void forgetFitted();
    void dropFittedOffScreen();
    // Repaints the cards on screen whose pictures came in, and asks again for the missing ones.
    void showArrived();
    void hoverChanged() override;
    void showTooltip();

    const PhotoCardStyle m_style;
    Options m_options;
    QList<PhotoCard> m_cards;
    QHash<qint64, PhotoCardPainter::Caption> m_captions;
    QSet<qint64> m_selected;
    std::function<QString(const QString &, int)> m_mapSource;
    std::function<bool()> m_wheelZooms;
    PhotoThumbs *m_thumbs;
    int m_cardWidth = 100;
    Timer *m_tooltipTimer;
    QList<int> m_painted;
    // The thumbnails of the cards on screen fitted to their cells, by address,
    // for a cell of m_fittedCell at m_fittedDpr.
    QHash<QString, QImage> m_fitted;
    QSize m_fittedCell;
    qreal m_fittedDpr = 0;
    bool m_arrivalsQueued = false;
    bool m_relayingOut = false;
    std::unique_ptr<const PhotoGridDelegate> m_delegate;
    // The reorder mode: the item pressed (-1 the background), where and with which button.
    bool m_held = false;
    int m_heldItem = -1;
    QPoint m_heldAt;
    Qt::MouseButton m_heldButton = Qt::NoButton;
    bool m_dragging = false;
    int m_dropTarget = -1;
};
