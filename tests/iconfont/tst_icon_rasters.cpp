#include "iconfont/icon_art.h"
#include "iconfont/icon_rasters.h"

#include <QTest>

#include <cmath>

// The icons drawn at build time are the very pixels the program would draw
// at run time, at every size they were drawn at; the pixmaps the pages get
// are those pixels.
class TestIconRasters : public QObject
{
    Q_OBJECT
private slots:
    void drawnAtBuildTimeAsAtRunTime_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<double>("ratio");
        for (int i = 0; i < int(std::size(iconfont::kRasterWanted)); ++i) {
            for (const double ratio : iconfont::kRasterRatios) {
                QTest::addRow("%s %s at %g", qPrintable(iconNameText(iconfont::kRasterWanted[i].name)),
                              iconfont::kRasterWanted[i].color, ratio)
                    << i << ratio;
            }
        }
    }
    void drawnAtBuildTimeAsAtRunTime()
    {
        QFETCH(int, which);
        QFETCH(double, ratio);
        const iconfont::RasterWanted wanted = iconfont::kRasterWanted[which];
        const int side = std::max(1, qRound(wanted.logicalSize * ratio));
        QCOMPARE(int(std::lround(wanted.logicalSize * ratio)), side); // the tool's rounding is the pixmap's
        const QString color = QString::fromLatin1(wanted.color);
        const QImage now = iconfont::render(wanted.name, color, QSize(side, side));
        const QImage built = iconfont::rastered(wanted.name, color, side);
        QVERIFY(!built.isNull());
        QCOMPARE(built, now);
        const QPixmap shown = iconfont::pixmap(wanted.name, wanted.logicalSize, color, ratio);
        QCOMPARE(shown.devicePixelRatio(), ratio);
        QImage pixels = shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        pixels.setDevicePixelRatio(1);
        QCOMPARE(pixels, now);
    }

    // Another size, or a colour of the page's own, is drawn now as before.
    void otherSizesAndColoursAreDrawnNow()
    {
        const IconNames name = iconfont::kRasterWanted[0].name;
        QVERIFY(iconfont::rastered(name, QString(), 99).isNull());
        QVERIFY(iconfont::rastered(name, QStringLiteral("#FF0000"), iconfont::kRasterWanted[0].logicalSize).isNull());
        const QPixmap coloured =
            iconfont::pixmap(name, iconfont::kRasterWanted[0].logicalSize, QStringLiteral("#FF0000"));
        QCOMPARE(coloured.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 iconfont::render(name, QStringLiteral("#FF0000"), coloured.size()));
    }
};

QTEST_MAIN(TestIconRasters)
#include "tst_icon_rasters.moc"
