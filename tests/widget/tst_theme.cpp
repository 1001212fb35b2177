#include "widget/theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include <memory>

namespace {

// Han characters whose shapes differ between the Chinese and Japanese faces,
// with Latin text around them.
const QString kSample = QStringLiteral("Abc 骨门 直 青柚册");

QStringList glyphFamilies(const QFont &font)
{
    QTextLayout layout(kSample, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families << run.rawFont().familyName().toLower(); // a substituted face reports its name in lower case
    families.removeDuplicates();
    return families;
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The toolkit's fallback for Han text follows the locale, and in the C
        // locale it picks the Japanese face ("dejavu sans", "noto sans cjk jp"); the theme must not.
        QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
        Theme::apply(*qApp);
    }

    void fontResolvesToTheChineseFaceForHan()
    {
        const QFont appFont = QApplication::font();
        QCOMPARE(appFont.family(), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(QFontInfo(appFont).family(), QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(glyphFamilies(appFont), QStringList{QStringLiteral("noto sans cjk sc")});
        QCOMPARE(glyphFamilies(Theme::font(Theme::kPaneItemTextPx, QFont::Bold)),
                 QStringList{QStringLiteral("noto sans cjk sc")});
    }

    void paletteAndSheetComeFromTheTokens()
    {
        const QPalette p = QApplication::palette();
        QCOMPARE(p.color(QPalette::Window), Theme::windowBg);
        QCOMPARE(p.color(QPalette::Highlight), Theme::accent);
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Text), Theme::textDisabled);
        QCOMPARE(Theme::accent.rgba(), 0xFF00E64Bu);
        QCOMPARE(Theme::paneBg.rgba(), 0xFF18181Au);
        QCOMPARE(Theme::css(Theme::paneItemText), QStringLiteral("rgba(255, 255, 255, 128)"));
        const QString sheet = qApp->styleSheet();
        QVERIFY(sheet.contains(QStringLiteral("border-radius: 4px")));
        // Every placeholder of the sheet was filled.
        QVERIFY2(!sheet.contains(u'%'), qPrintable(sheet));
    }

    // A label never reads its text as markup: a client's "<b>" shows as typed.
    void labelsShowTheirTextAsTyped()
    {
        const std::unique_ptr<QLabel> label(Theme::label(QStringLiteral("<b>王</b> &amp; 李")));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>王</b> &amp; 李"));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
