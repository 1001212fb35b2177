// The synchronised delete's state: the folder's photos, the selection, and
// the run with its confirmation and its honest report.

#include "controller/tools/delete_tool_controller.h"
#include "ui_tool_controller_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

QStringList namesOf(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

} // namespace

class TestDeleteToolController : public QObject
{
    Q_OBJECT

    struct Fixture : ToolControllerFixture
    {
        DeleteToolController *c = ControllerRegistry::instance().put(std::make_unique<DeleteToolController>(&view));

        void fill(const QStringList &names)
        {
            for (const QString &n : names)
                QVERIFY(touch(shoot.filePath(n)));
        }
        void choose()
        {
            dialogs.answer(shoot.path());
            await(c->chooseFolder());
        }
        QStringList left() const { return QDir(shoot.path()).entryList(QDir::Files, QDir::Name); }
    };

private slots:
    void folderPhotosSortedByName()
    {
        Fixture f;
        f.fill({"b.jpg", "B.png", "a.JPEG", "a.CR2", ".hidden.jpg", "c.xmp"});
        QVERIFY(QDir(f.shoot.path()).mkpath("sub/d.jpg"));
        f.choose();
        QCOMPARE(*f.c->srcPath(), f.shoot.path());
        QCOMPARE(namesOf(f.c->photoList()), (QStringList{"B.png", "a.JPEG", "b.jpg"}));
        f.choose(); // a folder is chosen only while there are no photos
        QCOMPARE(f.dialogs.requests().size(), 1);
    }

    void folderWithoutPhotos()
    {
        Fixture f;
        f.fill({"a.CR2"});
        f.choose();
        QVERIFY(f.c->photoList().isEmpty());
        QCOMPARE(f.shell.texts(), QStringList{"|未找到相应的图片文件"});
        QCOMPARE(f.shell.notices.first().severity, Shell::Severity::Warning);
    }

    void selectionTogglesInOrder()
    {
        Fixture f;
        f.fill({"1.jpg", "2.jpg", "3.jpg"});
        f.choose();
        f.c->select(2);
        f.c->select(0);
        f.c->select(1);
        f.c->select(2);
        QCOMPARE(namesOf(f.c->selectedList()), (QStringList{"1.jpg", "2.jpg"}));
        QVERIFY(f.c->isSelected(0) && f.c->isSelected(1) && !f.c->isSelected(2));
        f.c->select(7); // out of range
        QCOMPARE(f.c->selectedList().size(), 2);
    }

    // Confirmed: every file of each selected photo's base name goes; the
    // grid loses what went; "删除成功" comes 300 ms after the ring closes.
    void deleteRun()
    {
        Fixture f;
        f.fill(
            {"IMG_1.JPG", "IMG_1.CR2", "IMG_1.xmp", "img_1.cr2", "IMG_1.JPG.xmp", "P.jpg", "P.png", "P.NEF", "Q.jpg"});
        f.choose();
        QCOMPARE(namesOf(f.c->photoList()), (QStringList{"IMG_1.JPG", "P.jpg", "P.png", "Q.jpg"}));
        f.c->select(0);
        f.c->select(1); // P.png is not selected, yet shares P.jpg's base name
        await(f.c->confirmAndDelete());
        QCOMPARE(f.shell.confirmations.size(), 1);
        QCOMPARE(f.shell.confirmations.first().title, QString("谨慎！确定删除这些照片吗？"));
        QCOMPARE(f.shell.confirmations.first().content, QString("将会同步删除JPG和RAW文件，且无法找回，请谨慎操作！"));
        QCOMPARE(f.left(), (QStringList{"IMG_1.JPG.xmp", "Q.jpg", "img_1.cr2"}));
        QCOMPARE(namesOf(f.c->photoList()), QStringList{"Q.jpg"});
        QVERIFY(f.c->selectedList().isEmpty());
        QCOMPARE(f.shell.loadingShown, 1);
        QCOMPARE(f.shell.loadingsOpen(), 0);
        QVERIFY(f.shell.notices.isEmpty());
        f.clock.advance(DeleteToolController::kSuccessDelay);
        QCOMPARE(f.shell.texts(), QStringList{"删除成功|"});
        QCOMPARE(f.shell.notices.first().severity, Shell::Severity::Success);
    }

    void nothingSelectedOrNotConfirmed()
    {
        Fixture f;
        f.fill({"a.jpg", "a.CR2"});
        f.choose();
        await(f.c->confirmAndDelete());
        QCOMPARE(f.shell.texts(), QStringList{"未选择任何需要删除的文件|"});
        QCOMPARE(f.shell.notices.first().severity, Shell::Severity::Error);
        QVERIFY(f.shell.confirmations.isEmpty());
        f.c->select(0);
        f.shell.answer = false;
        await(f.c->confirmAndDelete());
        QCOMPARE(f.left(), (QStringList{"a.CR2", "a.jpg"}));
        QCOMPARE(f.c->selectedList().size(), 1);
        QCOMPARE(f.shell.loadingShown, 0);
    }

    // A folder from a Windows zip (GBK names): the photo is shown readably
    // and goes with its raw file; "删除成功" only once they are gone.
    void namesThatAreNotUtf8()
    {
        Fixture f;
        const QByteArray gbk = HostileFolders::kGbkStem;
        for (const QByteArray &name : {gbk + ".JPG", gbk + ".CR2", QByteArray("b.jpg")})
            QVERIFY(HostileFolders::write(f.shoot.path(), name, "x"));
        f.choose();
        QCOMPARE(namesOf(f.c->photoList()), (QStringList{"b.jpg", "测试.JPG"}));
        f.c->select(1);
        await(f.c->confirmAndDelete());
        QCOMPARE(HostileFolders::entries(f.shoot.path()), QList<QByteArray>{"b.jpg"});
        QCOMPARE(namesOf(f.c->photoList()), QStringList{"b.jpg"});
        f.clock.advance(DeleteToolController::kSuccessDelay);
        QCOMPARE(f.shell.texts(), QStringList{"删除成功|"});
    }

    // Files that went before the run reached them were not deleted by it:
    // the grid drops them, and the notice says they were already gone.
    void filesGoneBeforeTheRun_data()
    {
        QTest::addColumn<QStringList>("removedBefore");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<Shell::Severity>("severity");
        QTest::newRow("the photo and its raw file gone")
            << QStringList{"a.jpg", "a.CR2"} << "文件已不存在|1个文件在删除前已不存在" << Shell::Severity::Warning;
        QTest::newRow("the photo gone, its raw file not")
            << QStringList{"a.jpg"} << "删除成功|1个文件在删除前已不存在" << Shell::Severity::Success;
    }
    void filesGoneBeforeTheRun()
    {
        QFETCH(QStringList, removedBefore);
        QFETCH(QString, notice);
        QFETCH(Shell::Severity, severity);
        Fixture f;
        f.fill({"a.jpg", "a.CR2", "b.jpg"});
        f.choose();
        f.c->select(0);
        for (const QString &name : removedBefore)
            QVERIFY(QFile::remove(f.shoot.filePath(name)));
        await(f.c->confirmAndDelete());
        QCOMPARE(f.left(), QStringList{"b.jpg"});
        QCOMPARE(namesOf(f.c->photoList()), QStringList{"b.jpg"});
        f.clock.advance(DeleteToolController::kSuccessDelay);
        QCOMPARE(f.shell.texts(), QStringList{notice});
        QCOMPARE(f.shell.notices.first().severity, severity);
    }

    void aFailedRunIsNoSuccess()
    {
        Fixture f;
        f.fill({"a.jpg", "a.CR2"});
        f.choose();
        f.c->select(0);
        QVERIFY(QDir(f.shoot.path()).removeRecursively()); // the card was pulled out
        await(f.c->confirmAndDelete());
        f.clock.advance(DeleteToolController::kSuccessDelay);
        QCOMPARE(f.shell.notices.size(), 1);
        QCOMPARE(f.shell.notices.first().title, QString("文件夹已被移动或替换，未删除任何文件"));
        QCOMPARE(f.shell.notices.first().severity, Shell::Severity::Error);
        // Nothing was deleted, and the listing of a folder that is not there
        // goes: the tool offers to choose a folder again.
        QCOMPARE(f.c->selectedList().size(), 0);
        QCOMPARE(f.c->photoList().size(), 0);
        QVERIFY(!f.c->srcPath());
    }
};

QTEST_MAIN(TestDeleteToolController)
#include "tst_delete_tool_controller.moc"
