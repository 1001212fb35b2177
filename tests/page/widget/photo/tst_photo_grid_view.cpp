// The painted photo grid: its layout follows the column count and the width,
// only the rows on screen are painted and decoded, and pointer, wheel and
// key input come out as signals with card indexes.
#include "fake_clock.h"
#include "image_fixtures.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/custom/photo_thumbs.h"
#include "platform/image_loader.h"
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

    // Five thousand cards: a paint touches the rows on screen only, and starts
    // no more decodes than its limit.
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
        QVERIFY(grid.thumbs()->started() <= PhotoThumbs::kDefaultInFlight);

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
        QVERIFY(arrived.wait(5000));
        const qreal dpr = grid.devicePixelRatioF();
        const QSize px =
            PhotoThumbs::bucket(QSize(int(std::ceil(grid.cardWidth() * dpr)), int(std::ceil(grid.cardWidth() * dpr))));
        const QImage thumb = ImageLoader::instance().cachedFile(path, px);
        QVERIFY(!thumb.isNull());
        QVERIFY(thumb.width() <= px.width());
        QVERIFY(thumb.width() >= px.width() - PhotoThumbs::kSizeStep);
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
        for (const qreal dpr : {1.0, 1.25, 1.5, 2.0}) {
            for (const bool hovered : {false, true}) {
                const QByteArray tail = QByteArray::number(dpr) + (hovered ? " hovered" : " idle");
                QTest::newRow("landscape " + tail) << true << dpr << hovered;
                QTest::newRow("portrait " + tail) << false << dpr << hovered;
            }
        }
    }
    void pictureStaysInsideTheBorder()
    {
        QFETCH(bool, landscape);
        QFETCH(qreal, dpr);
        QFETCH(bool, hovered);
        const QColor outside(0, 0, 255);
        const auto isPicture = [](QRgb c) { return qRed(c) > 60 && qGreen(c) < 60; };
        constexpr int kWidth = 148;
        constexpr int kGridX = 210; // where the grid stands in the window
        const int cellHeight = PhotoCardPainter::cellHeight(PhotoCardStyle::Draft, kWidth);
        const int bucket = PhotoThumbs::bucket(QSize(int(std::ceil(kWidth * dpr)), 1)).width();
        QImage thumb(landscape ? QSize(bucket, bucket * 2 / 3) : QSize(bucket * 2 / 3, bucket), QImage::Format_RGB32);
        thumb.fill(Qt::red);
        thumb.setDevicePixelRatio(dpr);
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
