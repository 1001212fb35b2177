// Sharing portfolios and packages: the list's code asked by the index of the
// category bar, the item card with its code, and the card saved as a picture
// at three times its size under a safe name.

#include "controller/combo/combo_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_controller.h"
#include "page/widget/catalog/code_cards.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/custom/progress_ring.h"
#include "ui_catalog_support.h"
#include "ui_file_dialogs.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString codeAddress()
{
    QImage code(60, 60, QImage::Format_RGB32);
    code.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    code.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Answers the save question with `path` (empty: cancelled) and keeps the name it suggested.
struct SaveAnswer
{
    ScriptedFileDialogs dialogs;
    explicit SaveAnswer(const QString &path) { dialogs.answer(path.isEmpty() ? QStringList() : QStringList{path}); }
    [[nodiscard]] QString suggested() const
    {
        return dialogs.requests().isEmpty() ? QString() : dialogs.requests().constLast().suggestedName;
    }
};

ItemListControllerBase *registerList(CatalogFixture &f)
{
    ItemListControllerBase *c = nullptr;
    if (f.catalog.isCombo())
        c = ControllerRegistry::instance().put(std::make_unique<ComboController>());
    else
        c = ControllerRegistry::instance().put(std::make_unique<PortfolioController>());
    spinUntil([c] { return !c->isLoading(); });
    return c;
}

} // namespace

class TestCatalogShare : public QObject
{
    Q_OBJECT
private slots:
    // "tab" is the index of the bar, not a category id; the choice starts at the pane's category.
    void listShareSendsTheIndex_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("portfolios") << QStringLiteral("portfolio");
        QTest::newRow("packages") << QStringLiteral("combo");
    }
    void listShareSendsTheIndex()
    {
        QFETCH(QString, kind);
        CatalogFixture f(kind);
        f.catalog.codePicture = codeAddress();
        ItemListControllerBase *list = registerList(f);
        const ShareKind &shareKind = f.catalog.isCombo() ? ShareKinds::combo() : ShareKinds::portfolio();
        await(list->changeCurrent(2));
        SelectCategoryToShare::open(list, shareKind);
        auto *choice = f.top<SelectCategoryToShare>();
        QVERIFY(choice);
        QCOMPARE(choice->categoryBox()->count(), 4);
        QCOMPARE(choice->categoryBox()->itemText(0), list->categoryTitle(0));
        QCOMPARE(choice->chosenIndex(), 2);
        QCOMPARE(choice->categoryBox()->currentIndex(), 2);

        const QString codePath = f.catalog.path(QStringLiteral("/list/mini/code"));
        QTest::mouseClick(choice->shareButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&f] { return f.top<ListShare>() != nullptr; }));
        QVERIFY(!f.top<SelectCategoryToShare>());
        QVERIFY(f.service.waitForRequests(codePath, 1));
        QCOMPARE(f.service.requests(codePath).last().json(),
                 (QJsonObject{{QStringLiteral("width"), 375}, {QStringLiteral("tab"), 2}}));
        ListShare *share = f.top<ListShare>();
        QVERIFY(spinUntil([share] { return share->card()->hasCode(); }));
        QCOMPARE(share->card()->hint(),
                 f.catalog.isCombo() ? QStringLiteral("使用微信扫码观看套系") : QStringLiteral("使用微信扫码观看作品"));
        f.nav().pop();

        // "全部…" is tab 0; the list itself is not changed by the choice.
        SelectCategoryToShare::open(list, shareKind);
        choice = f.top<SelectCategoryToShare>();
        choice->choose(0);
        choice->shareNow();
        QVERIFY(f.service.waitForRequests(codePath, 2));
        QCOMPARE(f.service.requests(codePath).last().json().value(QStringLiteral("tab")).toInt(), 0);
        QCOMPARE(list->current(), 2);
    }

    // The item card: its first cover address, an empty line for no description,
    // the code once it is there and the ring until then (also for a failed reply).
    void itemCard()
    {
        CatalogFixture f;
        Portfolio p;
        p.id = 8;
        p.title = QStringLiteral("西湖");
        p.cover = QStringLiteral("http://127.0.0.1:9/a-10x10-.jpg,http://127.0.0.1:9/b-10x10-.jpg");
        ItemQrCodeDialog::open(ShareKinds::portfolio(), p, nullptr); // no code in the reply
        auto *card = f.top<ItemCodeCard>();
        QVERIFY(card);
        QCOMPARE(card->coverAddress(), QStringLiteral("http://127.0.0.1:9/a-10x10-.jpg"));
        QCOMPARE(card->descText(), QString());
        QCOMPARE(card->sourceText(), QStringLiteral("来源：")); // nobody signed in here
        const QString codePath = f.catalog.path(QStringLiteral("/mini/code"));
        QVERIFY(f.service.waitForRequests(codePath, 1));
        QCOMPARE(f.service.requests(codePath).last().json(),
                 (QJsonObject{{QStringLiteral("width"), 375}, {QStringLiteral("pid"), 8}}));
        QVERIFY(f.drain());
        QVERIFY(!card->hasCode());
        QVERIFY(card->ring()->isVisible());
        f.nav().pop();

        f.catalog.codePicture = codeAddress();
        p.desc = QStringLiteral("春日");
        ItemQrCodeDialog::open(ShareKinds::portfolio(), p, nullptr);
        card = f.top<ItemCodeCard>();
        QVERIFY(spinUntil([card] { return card->hasCode(); }));
        QVERIFY(!card->ring()->isVisible());
        QCOMPARE(card->width(), 360);
    }

    // Saved at max(pixel ratio, 3): an item card 1080 wide, a list card 720;
    // the suggested names are safe file names.
    void savedPictures()
    {
        CatalogFixture f(QStringLiteral("combo"));
        f.catalog.codePicture = codeAddress();
        f.app.clock.setNow(QDateTime(QDate(2024, 5, 10), QTime(9, 30, 5, 123)));
        QTemporaryDir dir;

        Combo c;
        c.id = 3;
        c.title = QStringLiteral("../婚纱/旅拍");
        ItemQrCodeDialog::open(ShareKinds::combo(), c, nullptr);
        auto *item = f.top<ItemQrCodeDialog>();
        QVERIFY(item);
        QVERIFY(spinUntil([item] { return item->card()->hasCode(); }));
        {
            SaveAnswer answer(dir.filePath(QStringLiteral("item.png")));
            QVERIFY(await(item->saveToLocal()));
            QCOMPARE(answer.suggested(), QStringLiteral("套系-.._婚纱_旅拍.png"));
        }
        const QImage saved(dir.filePath(QStringLiteral("item.png")));
        QCOMPARE(saved.width(), 1080);
        QCOMPARE(saved.height(), item->card()->height() * 3);
        QCOMPARE(f.bars(), QStringList{QStringLiteral("已保存")});
        f.nav().pop();

        ListShare::open(ShareKinds::combo(), 1);
        auto *list = f.top<ListShare>();
        QVERIFY(list);
        {
            SaveAnswer answer(dir.filePath(QStringLiteral("list.png")));
            QVERIFY(await(list->saveToLocal()));
            QCOMPARE(answer.suggested(), QStringLiteral("套系列表分享_20240510093005123.png"));
        }
        QCOMPARE(QImage(dir.filePath(QStringLiteral("list.png"))).width(), 720);
    }

    void cancelledOrFailedSave()
    {
        CatalogFixture f;
        QTemporaryDir dir;
        ListShare::open(ShareKinds::portfolio(), 0);
        auto *list = f.top<ListShare>();
        QVERIFY(list);
        {
            SaveAnswer cancelled{QString()};
            QVERIFY(!await(list->saveToLocal()));
        }
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(f.bars().isEmpty());
        {
            // A folder that is not there: the write fails and says so.
            SaveAnswer missing(dir.filePath(QStringLiteral("no/such/folder/a.png")));
            QVERIFY(!await(list->saveToLocal()));
        }
        QCOMPARE(f.bars(), QStringList{QStringLiteral("保存失败")});
    }
};

QTEST_MAIN(TestCatalogShare)
#include "tst_catalog_share.moc"
