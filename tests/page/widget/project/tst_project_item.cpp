// The project card: what it shows for a project's state, its cover request,
// its menu entries and its click.

#include "fake_service.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_item.h"
#include "ui_app_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the record the card tests share, with a bin state and photo counts left for each test to
// set. The update time is three hours (10 800 000 ms) before 1'700'000'000'000, and
// timeAndMenuFollowTheBin expects it back as "3小时前", so the two numbers must move together.
Project project(qint64 status = 2)
{
    Project p;
    p.id = 7;
    p.title = QStringLiteral("西湖婚纱");
    p.status = status;
    p.lastUpdateTime = 1'700'000'000'000 - 3 * 60 * 60 * 1000;
    return p;
}

// Encodes a flat picture of the given size in memory, so the fake service can answer with a real
// JPEG. The tests look at its size, not at its content.
QByteArray jpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x88, 0x55));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

class TestProjectItem : public QObject
{
    Q_OBJECT
private slots:
    // Whether a tag is shown and what it says are two separate questions: status 1 has a text but
    // shows no tag, and 7 shows a tag with no text. Neither can be worked out from the other.
    void statusTagAndCount_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("tag");
        QTest::newRow("1 has a text but no tag") << qint64(1) << false << QStringLiteral("待选片");
        QTest::newRow("2") << qint64(2) << true << QStringLiteral("待选片");
        QTest::newRow("3") << qint64(3) << true << QStringLiteral("已选片");
        QTest::newRow("4") << qint64(4) << true << QStringLiteral("已分片");
        QTest::newRow("5") << qint64(5) << true << QStringLiteral("已精修");
        QTest::newRow("6") << qint64(6) << true << QStringLiteral("已完成");
        QTest::newRow("7: an empty tag box") << qint64(7) << true << QString();
    }
    void statusTagAndCount()
    {
        QFETCH(qint64, status);
        QFETCH(bool, shown);
        QFETCH(QString, tag);
        ProjectItem card(project(status));
        QCOMPARE(card.showsStatusTag(), shown);
        QCOMPARE(ProjectItem::statusTag(status), tag);
        QCOMPARE(card.photoCount(), 0); // no pill
        // The same card takes a second record, so this also covers updating a card in place. The
        // count is the sum of drafts and finals: 3 + 2 = 5.
        Project p = project(status);
        p.draftPhotoCount = 3;
        p.finalPhotoCount = 2;
        card.setProject(p);
        QCOMPARE(card.photoCount(), 5);
    }

    // A bin state of 0 is live and 1 is in the bin. A value of 2 still gets the deletion prefix
    // but offers no entries at all.
    void timeAndMenuFollowTheBin_data()
    {
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("live") << qint64(0) << QStringLiteral("更新于 ") << QStringList{"重命名", "-", "删除"};
        QTest::newRow("in the bin") << qint64(1) << QStringLiteral("删除于 ") << QStringList{"恢复", "彻底删除"};
        QTest::newRow("unknown") << qint64(2) << QStringLiteral("删除于 ") << QStringList{};
    }
    void timeAndMenuFollowTheBin()
    {
        QFETCH(qint64, removed);
        QFETCH(QString, prefix);
        QFETCH(QStringList, entries);
        // The fixture stands before the card is built and, being declared first, outlives it.
        AppFixture f;
        Project p = project();
        p.statusRemoved = removed;
        ProjectItem card(p);
        QCOMPARE(card.timeText(), prefix + QStringLiteral("3小时前"));
        // Separators are written as "-", so one comparison checks the texts, their order and where
        // the line falls.
        QStringList texts;
        for (const MenuEntry &e : card.menuEntries())
            texts << (e.separator ? QStringLiteral("-") : e.text);
        QCOMPARE(texts, entries);
    }

    // The thumbnail address asks for 450 x the pixel ratio; the picture is
    // decoded at that width, off the UI thread, and filled into the cover.
    void coverRequest()
    {
        AppFixture f;
        FakeService service;
        QVERIFY(service.start());
        FakeService::Reply picture;
        // Much wider than the width asked for, so a matching cover width further down proves that
        // the picture was scaled on decoding.
        picture.body = jpeg(QSize(3000, 2000));
        picture.contentType = "image/jpeg";
        service.on("GET", QStringLiteral("/photo/cover-3000x2000-.jpg"), picture);
        Project p = project();
        p.cover = service.origin() + QStringLiteral("/photo/cover-3000x2000-.jpg");
        f.window->resize(1280, 720);
        f.window->show();
        auto *card = new ProjectItem(f.window.get());
        card->setGeometry(10, 10, 300, 397);
        card->setProject(p);
        card->show();
        // The fraction is cut off, not rounded: a ratio of 1 gives 450, and 1.25 gives 562 from
        // 562.5.
        const int width = int(450 * ViewUtil::getPxRatio(card));
        QCOMPARE(card->coverUrl(), p.cover + QStringLiteral("?imageView2/2/w/") + QString::number(width));
        // The address is there as soon as the record is set, but the picture has to be fetched and
        // decoded first, hence the wait.
        QVERIFY(spinUntil([&] { return card->hasCoverImage(); }));
        QCOMPARE(card->coverImageSize().width(), width);
        QCOMPARE(service.requests().last().query.toString(), QStringLiteral("imageView2/2/w/%1").arg(width));
        // Without a cover nothing is asked.
        p.cover.clear();
        // The card already shows a picture here, so an empty cover must also drop the old one, and
        // at once.
        card->setProject(p);
        QVERIFY(card->coverUrl().isEmpty());
        QVERIFY(!card->hasCoverImage());
    }

    void clickAsksForTheProjectAndHoverLights()
    {
        AppFixture f;
        f.window->resize(1280, 720);
        f.window->show();
        f.nav().push(new QWidget);
        Project p = project();
        p.statusRemoved = 1; // also from the bin
        auto *card = new ProjectItem(p, f.nav().currentPage());
        card->setGeometry(10, 10, 300, 397);
        card->show();
        QVERIFY(!card->unlockButton()->isVisible());
        // Enter and leave are sent straight to the card, so the result does not hang on where the
        // real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(card, &enter);
        QVERIFY(card->isHovered());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(card, &leave);
        QVERIFY(!card->isHovered());
        // The list that holds the card opens the page, with the card's record.
        QSignalSpy opened(card, &ProjectItem::openRequested);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(150, 100));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<Project>().id, 7);
    }
};

// The class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestProjectItem)
#include "tst_project_item.moc"
