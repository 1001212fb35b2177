// The painted photo grid: its layout follows the column count and the width,
// only the rows on screen are painted and decoded, pictures are fitted to
// their cells once and arrive card by card, and pointer, wheel and key input
// come out as signals with card indexes.
#include "fake_clock.h"
#include "image_fixtures.h"
#include "imaging/image_loader.h"
#include "page/widget/custom/photo_thumbs.h"
#include "page/widget/photo/photo_grid_view.h"
#include "test_env.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {
QList<PhotoCard> cards(int n, const QString &source = {}, bool local = false)
{
    QList<PhotoCard> out;
    for (int i = 0; i < n; ++i)
        out.append({.id = 1000 + i, .source = source, .localFile = local, .name = QStringLiteral("IMG_%1.jpg").arg(i)});
    return out;
}

// Calls `seen` with the region of every paint the watched widget is asked for, before it paints.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(std::function<void(const QRegion &)> seen)
        : m_seen(std::move(seen))
    {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_seen(static_cast<QPaintEvent *>(event)->region());
        return false;
    }

private:
    std::function<void(const QRegion &)> m_seen;
};

// The size a Final card's thumbnail is decoded at in `grid`.
QSize decodedPx(const PhotoGridView &grid)
{
    const int side = int(std::ceil(grid.cardWidth() * grid.devicePixelRatioF()));
    return PhotoThumbs::bucket(QSize(side, side));
}
} // namespace

class TstPhotoGridView : public QObject
{
    Q_OBJECT

private slots:
    void cardWidthFollowsColumnsAndWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("card");
        // (width - 25 - 25 - 10 per gap) / columns
        QTest::newRow("800 / 5") << 800 << 5 << 142;
        QTest::newRow("800 / 2") << 800 << 2 << 370;
        QTest::newRow("1200 / 8") << 1200 << 8 << 135;
    }
    void cardWidthFollowsColumnsAndWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, card);
        PhotoGridView grid(PhotoCardStyle::Draft);
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.resize(width, 600);
        grid.setColumns(columns);
        grid.setCards(cards(3));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.cardWidth(), card);
        QCOMPARE(grid.cellHeight(), card + 7 + 42);
    }

    // Five thousand cards: a paint touches the rows on screen only, and asks
    // for no picture of a card it did not paint.
    void paintsOnlyWhatIsOnScreen()
    {
        PhotoGridView grid(PhotoCardStyle::Draft);
        grid.resize(800, 600);
        grid.setCards(cards(5000, QStringLiteral("http://127.0.0.1:9/p.jpg")));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.viewport()->repaint();
        const int rowsOnScreen = 600 / (grid.cellHeight() + 15) + 2;
        QVERIFY(!grid.paintedCards().isEmpty());
        QVERIFY(grid.paintedCards().size() <= rowsOnScreen * 5);
        QVERIFY(grid.thumbs()->started() <= grid.paintedCards().size());

        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        grid.viewport()->repaint();
        QVERIFY(grid.paintedCards().contains(4999));
        QVERIFY(!grid.paintedCards().contains(0));
    }

    void thumbnailsAreDecodedAtTheShownSize()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.jpg"));
        QVERIFY(ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike({2400, 1600}))));
        PhotoGridView grid(PhotoCardStyle::Final);
        grid.resize(800, 600);
        grid.setCards(cards(1, path, true));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy arrived(grid.thumbs(), &PhotoThumbs::arrived);
        grid.viewport()->repaint();
        QVERIFY(arrived.wait(kWaitLimitMs));
        const qreal dpr = grid.devicePixelRatioF();
        const QSize px =
            PhotoThumbs::bucket(QSize(int(std::ceil(grid.cardWidth() * dpr)), int(std::ceil(grid.cardWidth() * dpr))));
        const QImage thumb = ImageLoader::instance().cachedFile(path, px);
        QVERIFY(!thumb.isNull());
        QVERIFY(thumb.width() <= px.width());
        QVERIFY(thumb.width() >= px.width() - PhotoThumbs::kSizeStep);
    }

    // Twelve pictures, more than are decoded at once: every card shows its
    // picture without anything else repainting the grid, and once the first
    // paint is done, each picture that arrives repaints its own cards and no
    // more (never the margins and gaps, which a whole repaint would cover).
    void arrivingPicturesRepaintOnlyTheirCards()
    {
        constexpr int kCards = 12;
        QTemporaryDir dir;
        QList<PhotoCard> list = cards(kCards);
        for (int i = 0; i < kCards; ++i) {
            list[i].source = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            list[i].localFile = true;
            QVERIFY(ImageFixtures::writeFile(list[i].source,
                                             ImageFixtures::jpeg(ImageFixtures::photoLike({600, 400}, i + 1))));
        }
        PhotoGridView grid(PhotoCardStyle::Final);
        grid.resize(800, 900);
        grid.setColumns(4);
        grid.setCards(list);
        QRegion cardsArea;
        QSet<int> shown;      // cards painted with their picture in the cache
        QList<QRegion> later; // the paints after the first one that covered the whole grid
        bool wholePainted = false;
        PaintWatch watch([&](const QRegion &region) {
            if (wholePainted)
                later.append(region);
            wholePainted = wholePainted || QRegion(grid.viewport()->rect()).subtracted(region).isEmpty();
            for (int i = 0; i < kCards; ++i) {
                if (region.intersects(grid.cardRect(i)) &&
                    !ImageLoader::instance().cachedFile(list[i].source, decodedPx(grid)).isNull())
                    shown.insert(i);
            }
        });
        grid.viewport()->installEventFilter(&watch);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        for (int i = 0; i < kCards; ++i)
            cardsArea += grid.cardRect(i);
        QVERIFY(spinUntil([&] { return shown.size() == kCards; }));
        QCOMPARE(grid.picturesShown(), qMakePair(kCards, kCards));
        QVERIFY(!later.isEmpty());
        for (const QRegion &region : std::as_const(later))
            QVERIFY2(region.subtracted(cardsArea).isEmpty(), "a picture's arrival repainted more than cards");
    }

    // The fitted pictures are for one card size: a new column count fits
    // them again (a landscape picture in a smaller square box keeps the box's
    // background above it, and still reaches its sides).
    void aNewColumnCountFitsThePicturesAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("red.jpg"));
        QImage red(1200, 800, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(ImageFixtures::writeFile(path, ImageFixtures::jpeg(red)));
        PhotoGridView grid(PhotoCardStyle::Final);
        grid.resize(800, 600);
        grid.setColumns(2);
        grid.setCards(cards(1, path, true));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60; };
        const auto pixelAt = [&grid](QPoint at) {
            const QImage shot = grid.viewport()->grab().toImage();
            return shot.pixel(at * shot.devicePixelRatio());
        };
        QVERIFY(spinUntil([&] { return grid.picturesShown() == qMakePair(1, 1); }, 10000));
        QVERIFY(isRed(pixelAt(grid.cardRect(0).center())));

        grid.setColumns(5);
        QVERIFY(spinUntil([&] { return grid.picturesShown() == qMakePair(1, 1); }, 10000));
        const QRectF box = PhotoCardPainter::pictureRect(grid.cardRect(0));
        QVERIFY(isRed(pixelAt(box.center().toPoint())));
        QVERIFY(isRed(pixelAt(QPoint(int(box.left()) + 4, int(box.center().y())))));
        QVERIFY(isRed(pixelAt(QPoint(int(box.right()) - 4, int(box.center().y())))));
        QVERIFY(!isRed(pixelAt(QPoint(int(box.center().x()), int(box.top()) + 6))));
        QVERIFY(!isRed(pixelAt(QPoint(int(box.center().x()), int(box.bottom()) - 6))));
    }

    // A picture fitted to its card is copied pixel for pixel, at every pixel
    // ratio: not smoothed again, not shifted by half a pixel.
    void aFittedPictureIsCopiedPixelForPixel_data()
    {
        QTest::addColumn<qreal>("dpr");
        for (const qreal dpr : {1.0, 1.25, 1.5, 2.0})
            QTest::newRow(QByteArray::number(dpr)) << dpr;
    }
    void aFittedPictureIsCopiedPixelForPixel()
    {
        QFETCH(qreal, dpr);
        constexpr int kWidth = 148;
        const int bucket = PhotoThumbs::bucket(QSize(int(std::ceil(kWidth * dpr)), 1)).width();
        const QImage fitted =
            PhotoCardPainter::fitted(ImageFixtures::photoLike(QSize(bucket, bucket * 2 / 3)), kWidth, dpr);
        QVERIFY(fitted.width() <= int(kWidth * dpr));
        const PhotoCard card{.id = 1, .name = QStringLiteral("IMG_1.jpg")};
        const QRectF cell(25 + 158, 7, kWidth, PhotoCardPainter::cellHeight(PhotoCardStyle::Final, kWidth));
        QImage canvas((QSizeF(cell.right() + 20, cell.bottom() + 20) * dpr).toSize(), QImage::Format_RGB32);
        canvas.setDevicePixelRatio(dpr);
        canvas.fill(Qt::blue);
        {
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            PhotoCardPainter::paint(p, cell, card, PhotoCardPainter::layoutCaption(card, PhotoCardStyle::Final, kWidth),
                                    fitted, PhotoCardStyle::Final, {});
        }
        // Where the picture's top-left corner lands, in device pixels: centred
        // in the picture box, whose edges stand on whole device pixels (a
        // centre on half a pixel may round either way).
        const QRectF box = PhotoCardPainter::pictureRect(cell);
        const QPoint corner(int((std::round(box.left() * dpr) + std::round(box.right() * dpr) - fitted.width()) / 2),
                            int((std::round(box.top() * dpr) + std::round(box.bottom() * dpr) - fitted.height()) / 2));
        int differing = fitted.width() * fitted.height();
        for (const QPoint shift : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
            int here = 0;
            for (int y = 4; y < fitted.height() - 4; ++y) {
                for (int x = 4; x < fitted.width() - 4; ++x)
                    here += canvas.pixel(corner + shift + QPoint(x, y)) != fitted.pixel(x, y) ? 1 : 0;
            }
            differing = std::min(differing, here);
        }
        QCOMPARE(differing, 0);
    }

    void pointerInputNamesTheCard()
    {
        PhotoGridView grid(PhotoCardStyle::Draft);
        grid.resize(800, 600);
        auto options = grid.options();
        options.leadingTile = true;
        grid.setOptions(options);
        grid.setCards(cards(12));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        QSignalSpy tapped(&grid, &PhotoGridView::cardTapped);
        QSignalSpy secondary(&grid, &PhotoGridView::cardSecondaryTapped);
        QSignalSpy tile(&grid, &PhotoGridView::leadingTileTapped);
        QSignalSpy background(&grid, &PhotoGridView::backgroundTapped);

        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.leadingTileRect().center());
        QCOMPARE(tile.size(), 1);
        // The tile is item 0: card 0 is the second cell.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cardRect(0).center());
        QCOMPARE(tapped.takeFirst().at(0).toInt(), 0);
        // Both presses of a quick pair reach the owner, which tells double taps by its clock.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, grid.cardRect(6).center(),
                        grid.viewport()->mapToGlobal(grid.cardRect(6).center()), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &dbl);
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.last().at(0).toInt(), 6);
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, grid.cardRect(3).center());
        QCOMPARE(secondary.size(), 1);
        QCOMPARE(secondary.first().at(0).toInt(), 3);
        // The gap between two cards is background.
        const QPoint gap(grid.cardRect(0).right() + 5, grid.cardRect(0).center().y());
        QCOMPARE(grid.indexAt(gap), -1);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, gap);
        QCOMPARE(background.size(), 1);
    }

    // The reorder mode: a press and a move of the drag distance pick a card
    // up, the place under the pointer is marked and the release there tells
    // the move; a press and release without that move stays a tap, told on
    // the release; a new list ends a drag without a drop.
    void reorderModeCarriesACard()
    {
        PhotoGridView grid(PhotoCardStyle::Final);
        grid.resize(800, 600);
        auto options = grid.options();
        options.leadingTile = true;
        options.reorder = true;
        grid.setOptions(options);
        grid.setCards(cards(12));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy moved(&grid, &PhotoGridView::cardMoved);
        QSignalSpy tapped(&grid, &PhotoGridView::cardTapped);
        QWidget *viewport = grid.viewport();

        QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, grid.cardRect(1).center());
        QCOMPARE(tapped.size(), 0);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, grid.cardRect(1).center());
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.first().at(0).toInt(), 1);
        QCOMPARE(tapped.first().at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
        const QPoint start = grid.cardRect(2).center();
        const QPoint nudged = start + QPoint(PhotoGridView::kDragStart - 2, 1);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, nudged);
        QVERIFY(!grid.isDragging());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, nudged);
        QCOMPARE(tapped.size(), 2);

        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, start + QPoint(PhotoGridView::kDragStart, 0));
        QVERIFY(grid.isDragging());
        QCOMPARE(grid.dropTarget(), -1); // over its own place
        QCOMPARE(viewport->cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseMove(viewport, grid.cardRect(7).center());
        QCOMPARE(grid.dropTarget(), 7);
        QTest::mouseMove(viewport, grid.leadingTileRect().center());
        QCOMPARE(grid.dropTarget(), int(PhotoGridView::kLeadingTile));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, grid.leadingTileRect().center());
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first(), (QVariantList{2, 0})); // the leading tile is place 0
        QCOMPARE(tapped.size(), 2);                    // a drop is no tap
        QVERIFY(!grid.isDragging());
        QCOMPARE(grid.dropTarget(), -1);

        QTest::mousePress(viewport, Qt::LeftButton, {}, grid.cardRect(3).center());
        QTest::mouseMove(viewport, grid.cardRect(5).center());
        QVERIFY(grid.isDragging());
        grid.setCards(cards(6));
        QVERIFY(!grid.isDragging());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, grid.cardRect(5).center());
        QCOMPARE(moved.size(), 1);
        QCOMPARE(tapped.size(), 2);
    }

    void wheelZoomsOnlyWhileAsked()
    {
        PhotoGridView grid(PhotoCardStyle::Draft);
        grid.resize(800, 400);
        grid.setCards(cards(200));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        bool zoom = true;
        grid.setWheelZoomsWhen([&zoom] { return zoom; });
        QSignalSpy zoomed(&grid, &PhotoGridView::zoomWheel);
        const QPointF at(100, 100);
        const auto wheel = [&](int dy) {
            QWheelEvent e(at, grid.viewport()->mapToGlobal(at), {}, QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid.viewport(), &e);
        };
        wheel(-120); // towards the user
        wheel(120);
        QCOMPARE(zoomed.size(), 2);
        QCOMPARE(zoomed.at(0).at(0).toBool(), true);
        QCOMPARE(zoomed.at(1).at(0).toBool(), false);
        QCOMPARE(grid.verticalScrollBar()->value(), 0);
        zoom = false;
        wheel(-120);
        QCOMPARE(zoomed.size(), 2);
        QVERIFY(grid.verticalScrollBar()->value() > 0);
    }

    // A thumbnail that fills the box's width (or height) stays inside the
    // card's border: from outside the card, every row and column meets the
    // border before any of the picture, at every pixel ratio. The cards stand
    // in a grid's columns, the grid itself some way into the window, and
    // their thumbnails are decoded a little larger than shown.
    void pictureStaysInsideTheBorder_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("fitted"); // as the grid hands it over, or as decoded
        for (const qreal dpr : {1.0, 1.25, 1.5, 2.0}) {
            for (const bool hovered : {false, true}) {
                for (const bool fitted : {false, true}) {
                    const QByteArray tail =
                        QByteArray::number(dpr) + (hovered ? " hovered" : " idle") + (fitted ? " fitted" : "");
                    QTest::newRow("landscape " + tail) << true << dpr << hovered << fitted;
                    QTest::newRow("portrait " + tail) << false << dpr << hovered << fitted;
                }
            }
        }
    }
    void pictureStaysInsideTheBorder()
    {
        QFETCH(bool, landscape);
        QFETCH(qreal, dpr);
        QFETCH(bool, hovered);
        QFETCH(bool, fitted);
        const QColor outside(0, 0, 255);
        const auto isPicture = [](QRgb c) { return qRed(c) > 60 && qGreen(c) < 60; };
        constexpr int kWidth = 148;
        constexpr int kGridX = 210; // where the grid stands in the window
        const int cellHeight = PhotoCardPainter::cellHeight(PhotoCardStyle::Draft, kWidth);
        const int bucket = PhotoThumbs::bucket(QSize(int(std::ceil(kWidth * dpr)), 1)).width();
        QImage thumb(landscape ? QSize(bucket, bucket * 2 / 3) : QSize(bucket * 2 / 3, bucket), QImage::Format_RGB32);
        thumb.fill(Qt::red);
        thumb.setDevicePixelRatio(dpr);
        if (fitted)
            thumb = PhotoCardPainter::fitted(thumb, kWidth, dpr);
        const PhotoCard card{.id = 1, .name = QStringLiteral("IMG_1.jpg")};
        const auto caption = PhotoCardPainter::layoutCaption(card, PhotoCardStyle::Draft, kWidth);
        // Three rows of five: where an edge lands depends on the card's place.
        const auto cellOf = [&](int item) {
            return QRectF(25 + (item % 5) * (kWidth + 10), (item / 5) * (cellHeight + 15), kWidth, cellHeight);
        };
        QImage canvas(QSize(kGridX + 5 * (kWidth + 10) + 20, 3 * (cellHeight + 15)) * dpr, QImage::Format_RGB32);
        canvas.setDevicePixelRatio(dpr);
        canvas.fill(outside);
        {
            QPainter p(&canvas);
            p.translate(kGridX, 0);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            for (int item = 0; item < 15; ++item)
                PhotoCardPainter::paint(p, cellOf(item), card, caption, thumb, PhotoCardStyle::Draft,
                                        {.hovered = hovered});
        }
        // The first pixel of a card met from outside, walking `step` from `from`.
        const auto firstFromOutside = [&](QPoint from, QPoint step) {
            for (QPoint at = from; canvas.rect().contains(at); at += step) {
                if (canvas.pixel(at) != outside.rgb())
                    return canvas.pixel(at);
            }
            return outside.rgb();
        };
        for (int item = 0; item < 15; ++item) {
            const QRectF logical = PhotoCardPainter::pictureRect(cellOf(item)).translated(kGridX, 0);
            const QRect box = QRectF(logical.topLeft() * dpr, logical.size() * dpr).toAlignedRect();
            const QString where = QStringLiteral("card %1, ").arg(item);
            for (int y = box.top() + 4; y < box.bottom() - 4; y += 3) {
                QVERIFY2(!isPicture(firstFromOutside({box.left() - 3, y}, {1, 0})),
                         qPrintable(where + QStringLiteral("left, row %1").arg(y)));
                QVERIFY2(!isPicture(firstFromOutside({box.right() + 3, y}, {-1, 0})),
                         qPrintable(where + QStringLiteral("right, row %1").arg(y)));
            }
            for (int x = box.left() + 4; x < box.right() - 4; x += 3) {
                QVERIFY2(!isPicture(firstFromOutside({x, box.top() - 2}, {0, 1})),
                         qPrintable(where + QStringLiteral("top, column %1").arg(x)));
                QVERIFY2(!isPicture(firstFromOutside({x, box.bottom() + 2}, {0, -1})),
                         qPrintable(where + QStringLiteral("bottom, column %1").arg(x)));
            }
        }
    }

    void tooltipAfterHalfASecondOfRest()
    {
        FakeClock clock;
        clock.install();
        PhotoGridView grid(PhotoCardStyle::Draft);
        grid.resize(800, 400);
        QList<PhotoCard> list = cards(3);
        list[1].tooltip = QStringLiteral("设备：未知\n快门：未知\n光圈：未知\nISO：未知");
        grid.setCards(list);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTest::mouseMove(grid.viewport(), grid.cardRect(1).center());
        clock.advance(std::chrono::milliseconds(499));
        QVERIFY(!QToolTip::isVisible());
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), list[1].tooltip);
    }

    void reachingTheBottomAsksForMore()
    {
        PhotoGridView grid(PhotoCardStyle::Draft);
        grid.resize(800, 400);
        grid.setCards(cards(60));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy end(&grid, &PhotoGridView::reachedEnd);
        grid.verticalScrollBar()->setValue(0);
        QCOMPARE(end.size(), 0);
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QCOMPARE(end.size(), 1);
        // Fewer cards shrink the range under the position: no request.
        grid.setCards(cards(5));
        QCOMPARE(end.size(), 1);
        // With nothing left to scroll the bar goes: the cards get its width back.
        const int narrower = grid.cardWidth();
        QVERIFY(spinUntil([&grid] { return !grid.verticalScrollBar()->isVisible(); }));
        QVERIFY(grid.cardWidth() > narrower);
    }
};

QTEST_MAIN(TstPhotoGridView)
#include "tst_photo_grid_view.moc"
