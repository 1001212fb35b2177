#include "controller/home_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/photog/tabs_edit_dialog.h"
#include "page/widget/photog/temp_port_select_dialog.h"
#include "page/widget/photog/temp_select_dialog.h"
#include "ui_showcase_fixture.h"
#include "ui_type_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

QJsonObject tab(const QString &title, int action)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("action"), action}};
}

QStringList titles(const QList<HomeTab> &tabs)
{
    QStringList out;
    for (const HomeTab &t : tabs)
        out << t.title;
    return out;
}

} // namespace

// The menu editor and the two layout dialogs of the showcase.
class TestShowcaseDialogs : public QObject
{
    Q_OBJECT

    static TabsEditDialog *openTabs(ShowcaseFixture &f, const QJsonArray &tabs)
    {
        f.homeJson.insert(QStringLiteral("tabs"), tabs);
        if (!f.load())
            return nullptr;
        TabsEditDialog::open(f.home);
        return f.topDialogAs<TabsEditDialog>();
    }

private slots:
    // Three tabs at most: a fourth is refused and nothing changes.
    void fourthTabRefused()
    {
        ShowcaseFixture f;
        TabsEditDialog *d = openTabs(f, {tab(QStringLiteral("首页"), 1), tab(QStringLiteral("套系"), 2)});
        QVERIFY(d);
        d->add();
        QCOMPARE(titles(d->tabs()),
                 (QStringList{QStringLiteral("首页"), QStringLiteral("套系"), QStringLiteral("新菜单")}));
        QCOMPARE(d->currentIndex(), 2);
        QCOMPARE(d->nameBox()->text(), QStringLiteral("新菜单"));
        QCOMPARE(d->tabs().last().action, 1);
        d->add();
        QCOMPARE(d->tabs().size(), 3);
        QVERIFY(f.barTitles().contains(TabsEditDialog::kTooMany));
    }

    // A name blank at both ends blocks the save: that tab becomes current and its box empties.
    void blankTitleBlocks_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("spaces") << QStringLiteral("   ");
        QTest::newRow("full-width space") << QStringLiteral("\u3000\u3000");
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFF");
        QTest::newRow("mixed") << QStringLiteral(" \u3000\uFEFF\t");
    }
    void blankTitleBlocks()
    {
        QFETCH(QString, title);
        ShowcaseFixture f;
        TabsEditDialog *d =
            openTabs(f, {tab(QStringLiteral("首页"), 1), tab(title, 2), tab(QStringLiteral("作品"), 3)});
        QVERIFY(d);
        await(d->save());
        QCOMPARE(d->currentIndex(), 1);
        QCOMPARE(d->nameBox()->text(), QString());
        QVERIFY(f.barTitles().contains(TabsEditDialog::kTitleMissing));
        QCOMPARE(f.saves().size(), 0);
        QCOMPARE(f.openDialogs(), 1);
    }

    // The saved body is the list's compact JSON text, names as typed, in the
    // order the arrows left them; the dialog then closes with "已保存".
    void savesTheExactBody()
    {
        ShowcaseFixture f;
        TabsEditDialog *d = openTabs(f, {tab(QStringLiteral("首页"), 1), tab(QStringLiteral("套系"), 2)});
        QVERIFY(d);
        d->toLeft(); // at the first tab: nothing
        d->toRight();
        QCOMPARE(d->currentIndex(), 1);
        d->toRight(); // at the last tab: nothing
        d->select(0);
        QTest::keyClick(d->nameBox(), Qt::Key_End);
        d->nameBox()->selectAll();
        typeText(d->nameBox(), QStringLiteral(" 作品 \"集\""));
        d->setAction(3);
        await(d->save());
        QCOMPARE(f.saves().size(), 1);
        // A text, compact, holding the list.
        const QString text = f.saves().first().value(QStringLiteral("tabs")).toString();
        const QJsonArray sent = QJsonDocument::fromJson(text.toUtf8()).array();
        QCOMPARE(sent, (QJsonArray{tab(QStringLiteral(" 作品 \"集\""), 3), tab(QStringLiteral("首页"), 1)}));
        QCOMPARE(text, QString::fromUtf8(QJsonDocument(sent).toJson(QJsonDocument::Compact)));
        QVERIFY(f.barTitles().contains(QStringLiteral("已保存")));
        QVERIFY(spinUntil([&] { return f.openDialogs() == 0; }));
    }

    void nameBoxTakesTenCharacters()
    {
        ShowcaseFixture f;
        TabsEditDialog *d = openTabs(f, {tab(QStringLiteral("首页"), 1)});
        QVERIFY(d);
        d->nameBox()->clear();
        typeText(d->nameBox(), QStringLiteral("一二三四五六七八九十十一"));
        QCOMPARE(d->tabs().first().title, QStringLiteral("一二三四五六七八九十"));
    }

    // Deleting the middle tab makes the first current; deleting the last one
    // leaves "未添加任何菜单" and saves an empty list.
    void deleting()
    {
        ShowcaseFixture f;
        TabsEditDialog *d = openTabs(
            f, {tab(QStringLiteral("首页"), 1), tab(QStringLiteral("套系"), 2), tab(QStringLiteral("作品"), 3)});
        QVERIFY(d);
        d->select(1);
        d->removeCurrent();
        QCOMPARE(titles(d->tabs()), (QStringList{QStringLiteral("首页"), QStringLiteral("作品")}));
        QCOMPARE(d->currentIndex(), 0);
        QCOMPARE(d->nameBox()->text(), QStringLiteral("首页"));
        d->removeCurrent();
        d->removeCurrent();
        QVERIFY(d->findChild<QWidget *>(QStringLiteral("noTabs"))->isVisible());
        await(d->save());
        QCOMPARE(f.saves().first(), (QJsonObject{{QStringLiteral("tabs"), QStringLiteral("[]")}}));
    }

    // Closing without saving keeps the record; a refused save stays open and says nothing.
    void cancelAndRefusal()
    {
        ShowcaseFixture f;
        TabsEditDialog *d = openTabs(f, {tab(QStringLiteral("首页"), 1)});
        QVERIFY(d);
        typeText(d->nameBox(), QStringLiteral("改"));
        CommonDialog::closeOf(d);
        AppFixture::settle();
        TabsEditDialog::open(f.home);
        d = f.topDialogAs<TabsEditDialog>();
        QCOMPARE(d->nameBox()->text(), QStringLiteral("首页"));
        f.saveReply = FakeService::envelope(QStringLiteral("5000"), QStringLiteral("保存失败"));
        await(d->save());
        QCOMPARE(f.openDialogs(), 1);
        QVERIFY(f.barTitles().isEmpty());
    }

    // The option in force is the record's value minus one; a value outside
    // the list selects nothing and is sent back as it was.
    void layoutPreselection_data()
    {
        QTest::addColumn<bool>("works");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown"); // the radio button on, or -1
        QTest::addColumn<int>("choose");
        QTest::addColumn<int>("sent");
        QTest::newRow("home 4 kept") << false << 4 << 3 << -1 << 4;
        QTest::newRow("home 0 kept") << false << 0 << -1 << -1 << 0;
        QTest::newRow("home 7 kept") << false << 7 << -1 << -1 << 7;
        QTest::newRow("home 1 to 默认6") << false << 1 << 0 << 5 << 6;
        QTest::newRow("works 1 to 瀑布流") << true << 1 << 0 << 2 << 3;
        QTest::newRow("works 4 kept") << true << 4 << -1 << -1 << 4;
    }
    void layoutPreselection()
    {
        QFETCH(bool, works);
        QFETCH(int, value);
        QFETCH(int, shown);
        QFETCH(int, choose);
        QFETCH(int, sent);
        ShowcaseFixture f;
        const QString key = works ? QStringLiteral("templatePortfolio") : QStringLiteral("template");
        f.homeJson.insert(key, value);
        QVERIFY(f.load());
        if (works)
            TempPortSelectDialog::open(f.home);
        else
            TempSelectDialog::open(f.home);
        auto *d = f.topDialogAs<TemplateDialog>();
        QVERIFY(d);
        QCOMPARE(d->selectedIndex(), value - 1);
        const QList<QRadioButton *> radios = d->findChildren<QRadioButton *>();
        QCOMPARE(radios.size(), works ? 3 : 6);
        for (int i = 0; i < radios.size(); ++i)
            QCOMPARE(radios[i]->isChecked(), i == shown);
        if (choose >= 0)
            radios[choose]->click();
        await(d->save());
        QCOMPARE(f.saves(), (QList<QJsonObject>{QJsonObject{{key, sent}}}));
        QCOMPARE(works ? f.home->photogHome()->templatePortfolio : f.home->photogHome()->template_, sent);
        QVERIFY(spinUntil([&] { return f.openDialogs() == 0; }));
    }

    // The previews live on the configured picture host.
    void layoutPreviews()
    {
        QCOMPARE(TemplateDialog::previewUrl(QStringLiteral("/static/img/temp_1.jpg?v=1")),
                 AppSettings::instance().cdnBaseUrl.toString() + QStringLiteral("/static/img/temp_1.jpg?v=1"));
    }
};

QTEST_MAIN(TestShowcaseDialogs)
#include "tst_showcase_dialogs.moc"
