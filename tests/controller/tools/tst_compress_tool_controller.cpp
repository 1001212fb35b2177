// The batch compress run: the refusals, at most `parallel` photos in the
// workers, a photo that is no photo, inputs never overwritten, and a run
// whose dialog closed.

#include "controller/controller_registry.h"
#include "controller/tools/compress_tool_controller.h"
#include "filetools/compress_output.h"
#include "filetools/file_names.h"
#include "filetools/safe_file_ops.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "imaging/tool_compress.h"
#include "pool_threads.h"
#include "recording_shell.h"
#include "test_env.h"
#include "ui_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

QByteArray photo(int seed = 1)
{
    return ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(240, 160), seed), 95);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCompressToolController : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        TestEnv env;
        RecordingShell shell;
        ScriptedFileDialogs dialogs;
        QObject view;
        HostileFolders::TempDir dir;
        CompressToolController *c;

        Fixture()
            : c(ControllerRegistry::instance().put(std::make_unique<CompressToolController>(&view)))
        {}
        QString put(const QString &name, const QByteArray &bytes)
        {
            const QString path = dir.filePath(name);
            QDir().mkpath(QFileInfo(path).path());
            ImageFixtures::writeFile(path, bytes);
            return path;
        }
        QString out() const { return QDir(dir.path()).filePath(kCompressFolderName); }
        bool finished() const
        {
            return spinUntil([this] { return c->status() == CompressToolController::Finished; }, 20000);
        }
        void chooseDestination(const QString &path)
        {
            dialogs.answer(path);
            await(c->selectDesPath());
        }
    };

private slots:
    void startRefusals()
    {
        Fixture f;
        await(f.c->start());
        f.c->push({f.put("a.jpg", photo())});
        await(f.c->start());
        QCOMPARE(f.shell.texts(), (QStringList{"|没有需要压缩的图片", "|未选择压缩图片保存的位置"}));
        // "压缩图" taken by a file: refused before any photo starts.
        QVERIFY(ImageFixtures::writeFile(f.out(), "a file"));
        f.chooseDestination(f.dir.path());
        await(f.c->start());
        QCOMPARE(f.shell.notices.last().title, QString("无法写入压缩图"));
        QCOMPARE(f.c->status(), int(CompressToolController::Idle));
        QCOMPARE(f.c->items().first().status, int(CompressItem::Waiting));
    }

    void neverMoreThanParallelAtOnce_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("1") << 1;
        QTest::newRow("3") << 3;
        QTest::newRow("10") << 10;
    }
    void neverMoreThanParallelAtOnce()
    {
        QFETCH(int, parallel);
        Fixture f;
        QStringList files;
        for (int i = 0; i < 14; ++i)
            files << f.put(QString("in/p%1.jpg").arg(i), photo(i));
        f.c->push(files);
        f.c->setParallel(parallel);
        f.chooseDestination(f.dir.path());
        int most = 0;
        connect(f.c, &CompressToolController::itemChanged, this,
                [&] { most = std::max(most, f.c->compressingCount()); });
        f.c->start();
        QVERIFY(f.finished());
        QCOMPARE(most, parallel); // every free slot is filled, and no more
        QCOMPARE(f.c->getCompletedCount(), 14);
        QCOMPARE(QDir(f.out()).entryList(QDir::Files).size(), 14);
    }

    void photosThatFailCountAsHandled()
    {
        Fixture f;
        // A FIFO named like a photo, as a file chooser lets one be picked: its
        // open() would wait for a writer for ever.
        QVERIFY(HostileFolders::fifo(f.dir.path(), "pipe.jpg"));
        f.c->push({f.put("good.jpg", photo()), f.put("bad.jpg", "no photo at all"), f.put("empty.png", ""),
                   f.put("fine.png", ImageFixtures::png(ImageFixtures::photoLike(QSize(64, 48)))),
                   f.dir.filePath("pipe.jpg")});
        f.chooseDestination(f.dir.path());
        f.c->start();
        QVERIFY(f.finished());
        QCOMPARE(f.c->getCompletedCount(), 2);
        QCOMPARE(f.c->failedCount(), 3);
        QCOMPARE(f.c->items().at(1).status, int(CompressItem::Failed));
        QCOMPARE(f.c->items().at(1).error, QString("无法识别的图片"));
        QCOMPARE(f.c->items().at(4).error, QString("不是普通文件，已跳过"));
        QCOMPARE(f.shell.notices.size(), 1);
        QCOMPARE(f.shell.notices.first().title, QString("3张照片压缩失败"));
        QCOMPARE(f.shell.notices.first().content, QString("bad.jpg：无法识别的图片"));
        QCOMPARE(QDir(f.out()).entryList(QDir::Files), (QStringList{"fine.png", "good.jpg"}));
    }

    void noInputIsEverOverwritten()
    {
        Fixture f;
        const QByteArray inside = photo(7);
        QStringList files{f.put(kCompressFolderName + "/old.jpg", inside), f.put("a/x.jpg", photo(1)),
                          f.put("b/x.jpg", photo(2))};
        QVERIFY(ImageFixtures::writeFile(f.out() + "/x.jpg", "an earlier run"));
        f.c->push(files);
        f.c->setParallel(1); // the numbers follow the order
        f.chooseDestination(f.dir.path());
        f.c->start();
        QVERIFY(f.finished());
        QCOMPARE(read(f.out() + "/old.jpg"), inside);
        QCOMPARE(read(f.out() + "/x.jpg"), QByteArray("an earlier run"));
        QCOMPARE(f.c->items().at(0).status, int(CompressItem::Failed));
        QCOMPARE(f.c->items().at(1).outputName, QString("x (2).jpg"));
        QCOMPARE(f.c->items().at(2).outputName, QString("x (3).jpg"));
        QCOMPARE(f.c->renamedCount(), 2);
    }

    // A folder from a Windows zip (GBK names): its photos are read and
    // written under their own bytes; a run cut short before left a partial
    // file in "压缩图", which goes.
    void namesThatAreNotUtf8()
    {
        Fixture f;
        const QString shoot = f.dir.filePath("shoot");
        QVERIFY(QDir().mkpath(shoot) && QDir().mkpath(f.out()));
        const QByteArray gbk = HostileFolders::kGbkStem + ".jpg";
        QVERIFY(HostileFolders::write(shoot, gbk, photo()));
        QVERIFY(HostileFolders::write(f.out(), ".qyc-a1B2c3.part", "half of an earlier output"));
        // The photo dropped as the desktop hands its name over (U+FFFD
        // in place of its bytes), after one it can read: refused, and
        // neither is added.
        await(f.c->drop({f.put("plain.jpg", photo()), QFile::decodeName(HostileFolders::native(shoot, gbk))}));
        QVERIFY(f.c->items().isEmpty());
        QVERIFY(!f.shell.notices.isEmpty());
        QVERIFY(f.shell.notices.last().content.endsWith(QStringLiteral("请重命名后再选择")));
        f.dialogs.answer(shoot);
        await(f.c->chooseFolder());
        QCOMPARE(f.c->items().size(), 1);
        f.chooseDestination(f.dir.path());
        f.c->start();
        QVERIFY(f.finished());
        QCOMPARE(f.c->items().first().status, int(CompressItem::Done));
        QCOMPARE(f.c->items().first().outputName, FileNames::readableName(gbk));
        QCOMPARE(HostileFolders::entries(f.out()), QList<QByteArray>{gbk});
        QVERIFY(QImage::fromData(HostileFolders::read(f.out(), gbk)).size() == QSize(240, 160));
    }

    // The settings shown at the start apply to every photo, whenever it was added.
    void settingsApplyAtTheStart()
    {
        Fixture f;
        f.c->push({f.put("s.jpg", photo())});
        QCOMPARE(f.c->items().first().maxPixels, 5'000'000);
        f.c->setQuality(60);
        f.c->setQuality(61); // not a preset: ignored
        f.c->setSize(25);    // clamped
        f.c->setParallel(0);
        QCOMPARE(f.c->quality(), 60);
        QCOMPARE(f.c->size(), 20);
        QCOMPARE(f.c->parallel(), 1);
        f.chooseDestination(f.dir.path());
        await(f.c->start());
        QCOMPARE(f.c->items().first().quality, 60);
        QCOMPARE(f.c->items().first().maxPixels, 20'000'000);
        f.c->setQuality(90); // running: settings hold
        QCOMPARE(f.c->quality(), 60);
        QVERIFY(f.finished());
        f.c->push({f.put("late.jpg", photo())}); // no way back to adding
        QCOMPARE(f.c->items().size(), 1);
    }

    void closingStopsTheSchedulerNotTheWorkers()
    {
        Fixture f;
        QStringList files;
        for (int i = 0; i < 4; ++i)
            files << f.put(QString("c%1.jpg").arg(i), photo(i));
        f.c->push(files);
        f.c->setParallel(1);
        f.chooseDestination(f.dir.path());
        // The photo in the worker waits at a gate before it writes its
        // output, however quick the machine: exactly one has started.
        QSemaphore atGate;
        QSemaphore gate;
        SafeFileOps::setWriteProbe([&](qint64 written) {
            if (written == 0) {
                atGate.release();
                gate.acquire();
            }
            return 0;
        });
        const auto unhook = qScopeGuard([&gate] {
            gate.release(100); // a failed check must not leave the worker waiting
            SafeFileOps::setWriteProbe({});
        });
        await(f.c->start());
        QVERIFY(atGate.tryAcquire(1, 20000));
        QCOMPARE(f.c->compressingCount(), 1);
        QCOMPARE(f.c->getCompletedCount(), 0);
        ControllerRegistry::instance().remove<CompressToolController>();
        gate.release(files.size()); // every write may pass from here on
        QVERIFY(spinUntil([&] { return QDir(f.out()).entryList(QDir::Files).size() == 1; }));
        // Let the finished photo report back; a scheduler still at work would start the next now.
        QVERIFY(spinUntil([] { return toolCompressPool().activeThreadCount() == 0; }));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        toolCompressPool().waitForDone();
        QCOMPARE(QDir(f.out()).entryList(QDir::Files).size(), 1);
    }
};

QTEST_MAIN(TestCompressToolController)
#include "tst_compress_tool_controller.moc"
