// The icon set: its art against the table of names, sizes, path counts and
// fills; recolouring checked on rendered pixels; the pixmap cache; the widget
// and the QIcon engine. With QYC_WRITE_DOCS=1 it also writes docs/icons.png,
// a contact sheet of every icon for review.
#include "iconfont/icon_art.h"
#include "iconfont/icon_font.h"
#include "iconfont/icon_names.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Tests the icon set from the art's text up to the painted widget. A fixed table gives the
// expected box and fills, and a small XML reader pulls the same facts out of the SVG documents, so
// the two can be compared as text. Pixel tests go through a helper that turns a point of the art's
// own box into a pixel of a rendered image, which lets one point serve at different sizes. The
// table's order has to match the numeric order of IconNames, because a row's index is cast to the
// enum. The contact sheet is built on a normal run too, but saved on request.
struct ArtRow
{
    // Doubles as the test row's tag, which artMatchesTheTable compares with iconNameText.
    const char *name;
    // Width of the viewBox in art units. The height is not stored, since the tests expect 1024
    // throughout.
    int width;
    // One entry per path element, in document order. The comparison is textual, so the case of the
    // hex digits counts: "#ffffff" would not match "#FFFFFF".
    QStringList fills;
};

// Name, box width and the default fill of each path, in the set's order.
const QList<ArtRow> &artTable()
{
    // Built once, on the first call, and handed out by reference. A new icon needs its row at the
    // position of its enum value, or the name check in artMatchesTheTable fails from that row on.
    static const QList<ArtRow> table = {
        {"xianshiqi", 1024, {"#425766"}},
        {"sousuobianxiao", 1024, {"#333333", "#333333"}},
        {"sousuofangda", 1024, {"#333333", "#333333"}},
        {"icon_question", 1024, {"#272636", "#272636", "#272636"}},
        {"lightningbshandian", 1024, {"#231815"}},
        {"zhifubao", 1024, {"#06B4FD"}},
        {"shuiyin_1", 1024, {"#FFFFFF", "#FFFFFF", "#FFFFFF"}},
        {"txtwenj", 1024, {"#00E64B", "#BAFFD1", "#000000", "#FFFFFF"}},
        {"wenjianj", 1118, {"#2C994F", "#FFFFFF", "#53E382", "#FFFFFF"}},
        {"raw", 1024, {"#585858", "#D8D8D8", "#949494"}},
        {"a_jpgraw", 1389, {"#616161", "#F5F5F5", "#888888"}},
        {"function_tool", 1117, {"#FFFFFF", "#FFFFFF"}},
        {"yasuo_tool", 1387, {"#FFFFFF", "#FFFFFF"}},
        {"fenpian_tool", 1024, {"#FFFFFF", "#FFFFFF"}},
        {"dianhua", 1024, {"#333333"}},
        {"location", 1024, {"#333333"}},
        {"luanxu", 1280, {"#FFFFFF"}},
        {"bianjisekuai", 1024, {"#333333"}},
        {"zhaopian", 1024, {"#4FC275", "#FFFFFF", "#8AE8A8", "#FFFFFF"}},
        {"pubuliuzhanshi", 1024, {"#FFFFFF"}},
        {"juzhenzhanshi", 1024, {"#FFFFFF"}},
        {"a_sheyingshidexinpengyouyizhanshixuanpianshenqi", 3056, {"#FFFFFF", "#00E64B", "#FFFFFF"}},
        {"sheyingshi", 1024, {"#FC9F5A", "#F5622E", "#FC9F5A", "#FC9F5A", "#FC9F5A", "#000000", "#FC9F5A", "#000000",
                              "#FFDFB9", "#C85025", "#000000", "#202020", "#00E64B", "#000000", "#FFFFFF", "#050505",
                              "#F5622E", "#FFCA84", "#FC9F5A", "#000000", "#050505", "#050505", "#020202", "#FFCA84",
                              "#FC9F5A", "#FFCA84", "#212121", "#B4451E", "#D05327", "#BE4F27", "#D15225"}},
        {"weixin", 1024, {"#28C445", "#28C445"}},
        {"weixinzhifu", 1228, {"#15BA11"}},
        {"shezhi", 1024, {"#FFFFFF", "#FFFFFF"}},
        {"wodeqianbao_xuanzhong", 1160, {"#00E64B", "#00E64B"}},
        {"wodeqianbao", 1160, {"#FFFFFF", "#FFFFFF"}},
        {"qingyouce_1", 4512, {"#FFFFFF", "#FFFFFF", "#00E64B", "#FFFFFF"}},
        {"shuiyin", 4512, {"#FFFFFF", "#FFFFFF"}},
        {"xuanpianshezhi", 1024, {"#FFFFFF", "#FFFFFF", "#FFFFFF"}},
        {"yixuanpian", 1024, {"#FFFFFF", "#FFFFFF", "#FFFFFF"}},
        {"jiapian", 1316, {"#FFFFFF", "#FFFFFF"}},
        {"yixuanpian_xuanzhong", 1024, {"#00E64B", "#00E64B", "#00E64B"}},
        {"xuanpianshezhi_xuanzhong", 1024, {"#00E64B", "#00E64B", "#00E64B"}},
        {"yixuanpian_da", 1342, {"#FFFFFF", "#FFFFFF", "#525252", "#585858"}},
        {"jiapianbeifen", 1316, {"#00E64B", "#00E64B", "#00E64B", "#00E64B"}},
        {"xuanzeduozhang", 1024, {"#757575", "#D8D8D8", "#FFFFFF"}},
        {"zuidahua_windows_2", 1024, {"#FFFFFF"}},
        {"shuju_2", 1024, {"#00E64B", "#00E64B"}},
        {"shuju_1", 1024, {"#FFFFFF"}},
        {"huishou_2", 1024, {"#00E64B", "#08BB42", "#00E64B"}},
        {"huishou_1", 1024, {"#767676", "#EAEAEA", "#FFFFFF"}},
        {"huishouzhan_dahao", 1024, {"#FFFFFF", "#C2C2C2", "#FFFFFF"}},
        {"jiahao", 1061, {"#00E64B", "#00E64B"}},
        {"xiangmuwenjianjia", 1260, {"#FFFFFF", "#FFFFFF"}},
        {"dakaiwenjianjia", 1304, {"#00E64B", "#00E64B", "#232325", "#232325"}},
        {"xinjianxiangmu", 1024, {"#000000", "#000000"}},
        {"xiala", 1689, {"#979797"}},
        {"shangla", 1689, {"#979797"}},
        {"biyan", 1024, {"#FFFFFF", "#FFFFFF"}},
        {"zhengyan", 1024, {"#FFFFFF", "#FFFFFF"}},
        {"zhuye_1", 1024, {"#FFFFFF", "#FFFFFF"}},
        {"xitongshezhi_2", 1024, {"#00E64B"}},
        {"xiangmu_1", 1024, {"#FFFFFF"}},
        {"tongzhi", 1024, {"#FFFFFF"}},
        {"xiangmuwenjianjiabeifen", 1260, {"#00E64B", "#00E64B"}},
        {"zhuye_2", 1024, {"#00E64B", "#00E64B"}},
        {"xinjianxiangmu_2", 1024, {"#FFFFFF", "#FFFFFF"}},
        {"xiangmu_2", 1024, {"#00E64B", "#00E64B"}},
        {"anquanshezhi", 1024, {"#FFFFFF"}},
        {"xitongshezhi_1", 1024, {"#FFFFFF"}},
        {"zuixiaohua_windowsbeifen", 1024, {"#FFFFFF"}},
        {"guanbi_windowsbeifen", 1024, {"#FFFFFF"}},
        {"zuidahua_windowsbeifen", 1024, {"#FFFFFF"}},
        {"huisuo", 1024, {"#FFFFFF"}},
        {"zuixiaohua", 1024, {"#FFFFFF"}},
        {"zuidahua", 1024, {"#FFFFFF"}},
        {"guanbi", 1024, {"#FFFFFF"}},
        {"logo", 2531, {"#FFFFFF", "#1E1E1F", "#00E64B", "#1E1E1F", "#1E1E1F"}},
    };
    return table;
}

// What the tests need to know of an SVG document. A default-constructed one stands for a document
// that could not be read.
struct Parsed
{
    QString rootNamespace;
    QString viewBox;
    QStringList fills;
};

// Walks the document once and picks up facts at the start tags. Names are matched without a
// prefix, and the namespace is kept apart so that it can be checked by itself.
Parsed parse(const QByteArray &svg)
{
    Parsed out;
    QXmlStreamReader in(svg);
    while (!in.atEnd()) {
        if (in.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (in.name() == QLatin1String("svg")) {
            out.rootNamespace = in.namespaceUri().toString();
            out.viewBox = in.attributes().value(QLatin1String("viewBox")).toString();
        } else if (in.name() == QLatin1String("path")) {
            // A path without a fill attribute still adds an empty string, so the list's length
            // stays the number of paths and the missing fill shows up in the comparison.
            out.fills.append(in.attributes().value(QLatin1String("fill")).toString());
        }
    }
    // Broken XML may have yielded some fills before the error. Dropping them makes the caller's
    // comparison fail instead of passing on a half-read document.
    if (in.hasError())
        return {};
    return out;
}

// True as soon as one pixel has any alpha at all. A null or empty image has no pixels to visit and
// gives false.
bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// The colour of the pixel that holds the point (x, y) of the icon's box.
QColor colourAt(const QImage &image, IconNames name, QPointF artPoint)
{
    // The art is loaded here for the size of its box; the colour comes from the image passed in.
    // The name must therefore be the icon that was rendered, or the scale is wrong.
    QSvgRenderer svg(iconfont::artDocument(name));
    const QRectF where = iconfont::fittedRect(svg.viewBoxF().size(), QRectF(QPointF(0, 0), QSizeF(image.size())));
    // Pixels per art unit, the same for both axes. A 1024 box in a 128 pixel image gives 0.125, so
    // the point (608, 130) lands at (76, 16.25), which is pixel (76, 16).
    const qreal k = where.width() / svg.viewBoxF().width();
    // The cast drops the fraction, which picks the pixel containing the point. Rounding could step
    // into the neighbour: in a 16 pixel image, x = 160 becomes 2.5 and belongs to pixel 2.
    const QPoint px(int(where.left() + artPoint.x() * k), int(where.top() + artPoint.y() * k));
    return image.pixelColor(px);
}

// Compares channel by channel, alpha included, so a half-transparent white does not pass for an
// opaque one.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QString describe(const QColor &c)
{
    // HexRgb leaves the alpha out, so it is added as a number, as in "#ffffff alpha 128".
    return QStringLiteral("%1 alpha %2").arg(c.name(QColor::HexRgb)).arg(c.alpha());
}

// Every icon at 64, 24 and 16 pixels on a dark and a light ground, its name below.
QImage contactSheet()
{
    // A cell is split into a dark and a light half of 150 pixels. The drawings and the label are
    // placed by fixed offsets within it, so changing these sizes means checking the offsets below
    // and the size expected by contactSheetCoversEveryIcon.
    const int columns = 6, cellW = 300, cellH = 132, half = cellW / 2;
    const QList<IconNames> names = allIconNames();
    // Division rounded up, so a partly filled last row still gets its space: 70 names give 75 / 6
    // = 12 rows, the last with four icons.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * cellW, rows * cellH, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the panels leave gaps between them, so the whole
    // sheet is filled first.
    sheet.fill(QColor(0x2D, 0x2D, 0x2D));
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    for (int i = 0; i < names.size(); ++i) {
        const QPoint cell((i % columns) * cellW, (i / columns) * cellH);
        // The same drawings go on both grounds because the icons keep their own fills here: white
        // art is hard to see on the light half, black art on the dark one.
        for (int side = 0; side < 2; ++side) {
            const QPoint o = cell + QPoint(side * half, 0);
            p.fillRect(QRect(o + QPoint(1, 1), QSize(half - 2, 98)),
                       side ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x1A, 0x1A, 0x1A));
            p.drawImage(o + QPoint(10, 18), iconfont::render(names[i], {}, QSize(64, 64)));
            p.drawImage(o + QPoint(90, 18), iconfont::render(names[i], {}, QSize(24, 24)));
            p.drawImage(o + QPoint(94, 56), iconfont::render(names[i], {}, QSize(16, 16)));
            // A fourth size, 13 pixels, beside the 16 pixel one. It ends at x = 137, inside the
            // 150 pixel half.
            p.drawImage(o + QPoint(124, 58), iconfont::render(names[i], {}, QSize(13, 13)));
        }
        p.setPen(QColor(0xF0, 0xF0, 0xF0));
        const QString label = QStringLiteral("%1. %2").arg(i + 1).arg(iconNameText(names[i]));
        // The label spans both halves. It starts at 102, below the panels that end at 99, and a
        // name too wide for it loses its middle, so the number and the ending stay readable.
        const QRect text(cell + QPoint(6, 102), QSize(cellW - 12, 24));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(label, Qt::ElideMiddle, text.width()));
    }
    return sheet;
}

} // namespace

// QTest runs the private slots as tests in the order declared here. A slot whose name ends in
// _data runs before its namesake and supplies its rows.
class TstIconFont : public QObject
{
    Q_OBJECT

private slots:
    void artMatchesTheTable_data();
    void artMatchesTheTable();
    void getIconNamesTakesExactTextNames();
    void getColorFallsBackOnEmpty_data();
    void getColorFallsBackOnEmpty();
    void recolouredPixels_data();
    void recolouredPixels();
    void wideIconsFitTheSquare_data();
    void wideIconsFitTheSquare();
    void pixmapCacheKeysOnRatio();
    void widgetDrawsTheIcon();
    void iconEngineDrawsAtAnySize();
    void contactSheetCoversEveryIcon();
};

void TstIconFont::artMatchesTheTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("fills");
    // A failed QCOMPARE returns from this function, so with a row too many or too few no rows are
    // added and the count is what gets reported.
    QCOMPARE(artTable().size(), kIconNamesCount);
    for (int i = 0; i < artTable().size(); ++i) {
        const auto &row = artTable()[i];
        // The tag is the icon's name, so a failure names the icon, and the test reads it back as
        // the expected text.
        QTest::newRow(row.name) << i << row.width << row.fills;
    }
}

// Checks one icon in three steps: the art's text against the table, the recoloured document
// against the art, and finally that something is painted at small sizes.
void TstIconFont::artMatchesTheTable()
{
    QFETCH(int, index);
    QFETCH(int, width);
    QFETCH(QStringList, fills);
    const auto name = IconNames(index);
    // Ties the enum value to the table row. If the orders differ, this fails before the art of the
    // wrong icon is compared.
    QCOMPARE(iconNameText(name), QString::fromLatin1(QTest::currentDataTag()));

    const Parsed art = parse(iconfont::artDocument(name));
    QCOMPARE(art.rootNamespace, QStringLiteral("http://www.w3.org/2000/svg"));
    QCOMPARE(art.viewBox, QStringLiteral("0 0 %1 1024").arg(width));
    QCOMPARE(art.fills, fills);

    // The checks above read the text; this one asks whether Qt's renderer accepts the same
    // document and sees the same box.
    QSvgRenderer svg(iconfont::artDocument(name));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBoxF(), QRectF(0, 0, width, 1024));

    // Without a colour the paths keep their fills; with one, every path takes it.
    QCOMPARE(parse(iconfont::build(name, {})).fills, fills);
    const Parsed recoloured = parse(iconfont::build(name, QStringLiteral("#123456")));
    // Expects as many copies of the colour as there were fills. Four fills must become four times
    // "#123456", so a path that was lost, or kept its old fill, is noticed.
    QCOMPARE(recoloured.fills, QStringList(fills.size(), QStringLiteral("#123456")));
    QCOMPARE(recoloured.rootNamespace, art.rootNamespace);
    QCOMPARE(recoloured.viewBox, art.viewBox);

    QVERIFY(hasInk(iconfont::render(name, {}, QSize(24, 24))));
    QVERIFY(hasInk(iconfont::render(name, QStringLiteral("rgba(255,255,255,0.5)"), QSize(16, 16))));
}

// The result is a variant: an IconNames when the text is exactly a name, otherwise the text
// itself, so a caller has to ask which one it holds.
void TstIconFont::getIconNamesTakesExactTextNames()
{
    const IconNameArg logo = getIconNames(QStringLiteral("logo"));
    QVERIFY(std::holds_alternative<IconNames>(logo));
    QCOMPARE(std::get<IconNames>(logo), IconNames::logo);
    QCOMPARE(std::get<IconNames>(getIconNames(QStringLiteral("a_jpgraw"))), IconNames::a_jpgraw);

    // Near misses: another case, a trailing blank, the empty string and an unknown word. Each must
    // come back unchanged as text, without trimming or case folding.
    for (const QString &text :
         {QStringLiteral("Logo"), QStringLiteral("logo "), QStringLiteral(""), QStringLiteral("nothing")}) {
        const IconNameArg same = getIconNames(text);
        QVERIFY2(std::holds_alternative<QString>(same), qPrintable(text));
        QCOMPARE(std::get<QString>(same), text);
    }
    QCOMPARE(getIconNames(IconNames::guanbi), IconNames::guanbi);
    QCOMPARE(iconNamesFromText(u"zhaopian"), std::optional<IconNames>(IconNames::zhaopian));
}

void TstIconFont::getColorFallsBackOnEmpty_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("expected");
    // A null QString and an empty one are different values in Qt, so both get a row; both must
    // lead to the fallback.
    QTest::newRow("absent") << QString() << "#333333";
    QTest::newRow("empty") << ""
                           << "#333333";
    QTest::newRow("hex") << "#FFFFFF"
                         << "#FFFFFF";
    QTest::newRow("rgba") << "rgba(255,255,255,0.5)"
                          << "rgba(255,255,255,0.5)";
}

void TstIconFont::getColorFallsBackOnEmpty()
{
    QFETCH(QString, color);
    QFETCH(QString, expected);
    QCOMPARE(getColor(color, QStringLiteral("#333333")), expected);
}

// The points are in units of the art's box, not pixels; colourAt scales them to the row's size. An
// expected QColor with three numbers has alpha 255, so opacity is tested there as well.
void TstIconFont::recolouredPixels_data()
{
    QTest::addColumn<IconNames>("name");
    QTest::addColumn<QString>("color");
    QTest::addColumn<int>("size");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QColor>("expected");

    // The stack of photos: back, middle and front cards each have their own fill.
    const QPointF back(608, 130), middle(520, 248), front(416, 624);
    const auto stack = IconNames::xuanzeduozhang;
    QTest::newRow("stack back, own colour") << stack << QString() << 128 << back << QColor(0x75, 0x75, 0x75);
    QTest::newRow("stack middle, own colour") << stack << QString() << 128 << middle << QColor(0xD8, 0xD8, 0xD8);
    QTest::newRow("stack front, own colour") << stack << QString() << 128 << front << QColor(0xFF, 0xFF, 0xFF);
    QTest::newRow("stack back, empty colour") << stack << "" << 128 << back << QColor(0x75, 0x75, 0x75);
    QTest::newRow("stack back, white") << stack << "#FFFFFF" << 128 << back << QColor(0xFF, 0xFF, 0xFF);
    QTest::newRow("stack middle, orange") << stack << "#FF3600" << 128 << middle << QColor(0xFF, 0x36, 0x00);
    QTest::newRow("stack front, rgba half")
        << stack << "rgba(255,255,255,0.5)" << 128 << front << QColor(255, 255, 255, 128);
    // The alpha is the fraction of 255: 0.6 gives 153, and 0.5 in the row above gives 127.5,
    // expected as 128.
    QTest::newRow("stack back, rgba 0.6") << stack << "rgba(255,54,0,0.6)" << 128 << back << QColor(255, 54, 0, 153);
    // The colour text may be in capitals and have blanks around its numbers.
    QTest::newRow("stack front, rgba spaced") << stack << "RGBA( 0, 230, 75, 1 )" << 128 << front << QColor(0, 230, 75);
    // Small marks keep their colours.
    QTest::newRow("payment mark at 16") << IconNames::zhifubao << QString() << 16 << QPointF(160, 512)
                                        << QColor(0x06, 0xB4, 0xFD);
    // At 16 pixels one pixel covers 64 art units, so (160, 544) falls at (2.5, 8.5) and reads
    // pixel (2, 8).
    QTest::newRow("chat mark at 16") << IconNames::weixin << QString() << 16 << QPointF(160, 544)
                                     << QColor(0x28, 0xC4, 0x45);
    // The art's own opacity stays when the icon is recoloured.
    QTest::newRow("art opacity, own colour")
        << IconNames::sheyingshi << QString() << 128 << QPointF(123, 512) << QColor(0xFC, 0x9F, 0x5A, 77);
    QTest::newRow("art opacity, white") << IconNames::sheyingshi << "#FFFFFF" << 128 << QPointF(123, 512)
                                        << QColor(255, 255, 255, 77);
    // The two opacities multiply. The art alone gives alpha 77, about 0.3 of 255, and half of that
    // is about 38.
    QTest::newRow("art opacity, rgba") << IconNames::sheyingshi << "rgba(255,255,255,0.5)" << 128 << QPointF(123, 512)
                                       << QColor(255, 255, 255, 38);
}

void TstIconFont::recolouredPixels()
{
    QFETCH(IconNames, name);
    QFETCH(QString, color);
    QFETCH(int, size);
    QFETCH(QPointF, point);
    QFETCH(QColor, expected);
    const QImage image = iconfont::render(name, color, QSize(size, size));
    const QColor got = colourAt(image, name, point);
    // Three levels are allowed per channel, because blending and the division by a low alpha when
    // a pixel is read back both round.
    QVERIFY2(near(got, expected, 3), qPrintable(describe(got) + QStringLiteral(" != ") + describe(expected)));
}

void TstIconFont::wideIconsFitTheSquare_data()
{
    QTest::addColumn<IconNames>("name");
    QTest::addColumn<int>("width");
    QTest::newRow("product lettering") << IconNames::qingyouce_1 << 4512;
    QTest::newRow("slogan") << IconNames::a_sheyingshidexinpengyouyizhanshixuanpianshenqi << 3056;
    QTest::newRow("arrow down") << IconNames::xiala << 1689;
}

void TstIconFont::wideIconsFitTheSquare()
{
    QFETCH(IconNames, name);
    QFETCH(int, width);
    // With the 4512 wide art the drawing is 180 * 1024 / 4512, about 40.9 pixels high. It must
    // stay between rows 69 and 111, and a picture stretched to the square would break that.
    const int size = 180;
    const QImage image = iconfont::render(name, {}, QSize(size, size));
    // Start values outside the image, so the first inked pixel replaces both.
    int top = size, bottom = -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The art is `size` wide and size * 1024 / width high, centred vertically.
    const double high = size * 1024.0 / width;
    QVERIFY2(top >= int(std::floor((size - high) / 2)), qPrintable(QString::number(top)));
    QVERIFY2(bottom <= int(std::ceil((size + high) / 2)), qPrintable(QString::number(bottom)));
    // Guards against a picture that is empty or squashed flat. Without ink the two checks above
    // still pass, with top 180 and bottom -1, but the difference of -181 fails here.
    QVERIFY(bottom - top > high / 3);
}

// Equal cache keys mean two pixmaps share the same data, so the key tells a cached pixmap from one
// drawn again, even when their pixels are identical.
void TstIconFont::pixmapCacheKeysOnRatio()
{
    const QString white = QStringLiteral("#FFFFFF");
    const QPixmap a = iconfont::pixmap(IconNames::guanbi, 24, white, 1.0);
    const QPixmap b = iconfont::pixmap(IconNames::guanbi, 24, white, 1.0);
    QVERIFY(!a.isNull());
    QCOMPARE(a.cacheKey(), b.cacheKey());
    QCOMPARE(a.size(), QSize(24, 24));

    // The size asked for is logical: 24 at ratio 2 gives 48 pixels a side, and the ratio set on
    // the pixmap makes it count as 24 again in layouts.
    const QPixmap retina = iconfont::pixmap(IconNames::guanbi, 24, white, 2.0);
    QVERIFY(retina.cacheKey() != a.cacheKey());
    QCOMPARE(retina.size(), QSize(48, 48));
    QCOMPARE(retina.devicePixelRatio(), 2.0);
    QCOMPARE(retina.deviceIndependentSize(), QSizeF(24, 24));
    QCOMPARE(iconfont::pixmap(IconNames::guanbi, 24, white, 2.0).cacheKey(), retina.cacheKey());

    // Colour and name must each make a difference as well; if either were left out of the key, one
    // icon would appear in place of another.
    QVERIFY(iconfont::pixmap(IconNames::guanbi, 24, QStringLiteral("#000000"), 1.0).cacheKey() != a.cacheKey());
    QVERIFY(iconfont::pixmap(IconNames::zuixiaohua, 24, white, 1.0).cacheKey() != a.cacheKey());
    QVERIFY(iconfont::pixmap(IconNames::guanbi, 0, white, 1.0).isNull());
}

void TstIconFont::widgetDrawsTheIcon()
{
    IconFont mark(IconNames::zhifubao, 16);
    QCOMPARE(mark.size(), QSize(16, 16));
    QCOMPARE(mark.name(), std::optional<IconNames>(IconNames::zhifubao));
    const QImage drawn = mark.grab().toImage();
    // Compared exactly, since the colour is opaque and loses nothing to premultiplying. colourAt
    // measures the grabbed image in its own pixels, so a screen with a higher ratio does not move
    // the point.
    QCOMPARE(colourAt(drawn, IconNames::zhifubao, QPointF(160, 512)), QColor(0x06, 0xB4, 0xFD));

    IconFont byText(QStringLiteral("xuanzeduozhang"), 64, QStringLiteral("#FF3600"));
    QCOMPARE(byText.name(), std::optional<IconNames>(IconNames::xuanzeduozhang));
    QCOMPARE(colourAt(byText.grab().toImage(), IconNames::xuanzeduozhang, QPointF(608, 130)), QColor(0xFF, 0x36, 0x00));
    // Clearing the colour on a live widget must bring the art's own fill back, so the next grab
    // may not show the orange drawing.
    byText.setColor(QString());
    QCOMPARE(colourAt(byText.grab().toImage(), IconNames::xuanzeduozhang, QPointF(608, 130)), QColor(0x75, 0x75, 0x75));

    // A fractional size takes the whole pixels around it.
    IconFont small(IconNames::guanbi_windowsbeifen, 12.5, QStringLiteral("rgba(255,255,255,0.5)"));
    QCOMPARE(small.size(), QSize(13, 13));

    // Has to come before the constructor that logs the warning. The text must match exactly, and
    // the test fails if the message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, "IconFont: no icon is named \"Logo\"");
    IconFont unknown(QStringLiteral("Logo"), 20);
    QVERIFY(!unknown.name());
    // An unknown name leaves the widget without an icon but with its size, so a layout does not
    // shift. The grab then paints it once with no icon to draw.
    QCOMPARE(unknown.size(), QSize(20, 20));
    (void)unknown.grab();
}

void TstIconFont::iconEngineDrawsAtAnySize()
{
    const QIcon icon = iconfont::icon(IconNames::xuanzeduozhang, QStringLiteral("#000000"));
    const QPointF front(416, 624);
    const QPixmap normal = icon.pixmap(QSize(64, 64));
    QCOMPARE(normal.size(), QSize(64, 64));
    QCOMPARE(colourAt(normal.toImage(), IconNames::xuanzeduozhang, front), QColor(0, 0, 0));

    const QColor disabled =
        colourAt(icon.pixmap(QSize(64, 64), QIcon::Disabled).toImage(), IconNames::xuanzeduozhang, front);
    // The icon's black is opaque, so the alpha found is the disabled opacity alone, as a share of
    // 255, give or take two levels for rounding.
    QVERIFY2(std::abs(disabled.alpha() - qRound(255 * iconfont::kDisabledOpacity)) <= 2,
             qPrintable(describe(disabled)));

    // This overload takes a logical size and a ratio: 32 at 2.0 must be drawn as 64 real pixels,
    // not enlarged from 32.
    const QPixmap sharp = icon.pixmap(QSize(32, 32), 2.0);
    QCOMPARE(sharp.size(), QSize(64, 64));
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
}

void TstIconFont::contactSheetCoversEveryIcon()
{
    const QImage sheet = contactSheet();
    // 1800 by 1584 pixels. Twelve rows of six hold 67 to 72 icons, so a set outside that range
    // changes the height and needs a new number here.
    QCOMPARE(sheet.size(), QSize(6 * 300, 12 * 132));
    // An unset variable, or one that is not a number, reads as 0, so a normal run ends here and
    // writes no file.
    if (qEnvironmentVariableIntValue("QYC_WRITE_DOCS") != 1)
        return;
    // QYC_TEST_DATA must name a folder two levels below the one that holds docs, because the path
    // climbs two steps from it.
    const QDir docs(qEnvironmentVariable("QYC_TEST_DATA") + QStringLiteral("/../../docs"));
    QVERIFY(QDir().mkpath(docs.absolutePath()));
    const QString file = docs.absoluteFilePath(QStringLiteral("icons.png"));
    QVERIFY2(sheet.save(file), qPrintable(file));
    qInfo("wrote %s", qPrintable(QDir::cleanPath(file)));
}

// The widget test and the pixmaps need a full application object, so the guiless variant of this
// macro would not do.
QTEST_MAIN(TstIconFont)
#include "tst_icon_font.moc"
