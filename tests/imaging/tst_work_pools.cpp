// The rule of the worker pools, through the features that use them: file-system
// work runs on the file pool, decoding and encoding on the picture pool, and
// every job's worker gives way to the window before it starts.

#include "controller/controller_registry.h"
#include "controller/tools/pick/select_controller.h"
#include "controller/tools/watermark_tool_controller.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "imaging/image_loader.h"
#include "page/widget/common/picture_saver.h"
#include "page/widget/custom/zoom_image_view.h"
#include "pool_threads.h"
#include "recording_shell.h"
#include "test_env.h"
#include "ui_file_dialogs.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <future>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// This process gets mounts of its own before any thread starts, for the hung folder.
[[maybe_unused]] const bool g_ownMounts = HostileFolders::enterPrivateMounts();

int niceHere()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

// A pool left with one worker, made fresh by the first job given to the pool
// after: its threads are ended, then all its workers but one are held on a
// gate. A new thread starts at the nice of the thread that made it (the
// window's, for a job a feature gives), so the nice that worker has once it is
// free again tells whether the jobs it ran gave way.
class OneFreshWorker
{
public:
    explicit OneFreshWorker(QThreadPool &pool)
        : m_pool(pool)
    {
        pool.waitForDone(); // also ends its threads
        m_held = pool.maxThreadCount() - 1;
        for (int i = 0; i < m_held; ++i) {
            pool.start([this] {
                m_started.release();
                m_go.acquire();
            });
        }
        m_started.acquire(m_held);
    }
    ~OneFreshWorker()
    {
        m_go.release(m_held);
        m_pool.waitForDone();
    }
    OneFreshWorker(const OneFreshWorker &) = delete;
    OneFreshWorker &operator=(const OneFreshWorker &) = delete;

    // The nice of the free worker after the jobs given to it so far. A pool
    // given none makes its thread now, at this thread's nice.
    int niceLeft()
    {
        std::promise<int> nice;
        std::future<int> told = nice.get_future();
        m_pool.start([&nice] { nice.set_value(niceHere()); });
        return told.get();
    }

private:
    QThreadPool &m_pool;
    int m_held = 0;
    QSemaphore m_started;
    QSemaphore m_go;
};

enum Kind
{
    ZoomViewFits,
    PictureSaverEncodesAndWrites,
    ThumbnailOfAFile,
    LocalPickingListsAndReadsRatings,
    LocalPickingChecksALostName,
    WatermarkTextPreview,
    WatermarkPictureMarkChosenAndPreviewed,
    WatermarkRunLooksAndMarks,
};

enum Pools
{
    NoPool = 0,
    Pictures = 1,
    Files = 2
};

QImage largePicture()
{
    return ImageFixtures::photoLike(QSize(1600, 1000), 4);
}

} // namespace

class TestWorkPools : public QObject
{
    Q_OBJECT

    std::unique_ptr<HostileFolders::TempDir> dir;
    std::unique_ptr<RecordingShell> shell;
    std::unique_ptr<ScriptedFileDialogs> dialogs;

    QString photo(const QString &name, QSize size = QSize(90, 60))
    {
        const QString path = dir->filePath(name);
        const QImage image = ImageFixtures::photoLike(size);
        ImageFixtures::writeFile(path, name.endsWith(QLatin1String(".png")) ? ImageFixtures::png(image)
                                                                            : ImageFixtures::jpeg(image));
        return path;
    }

    // Sets up what the kind's action needs, before the pools are emptied.
    struct Action
    {
        std::function<void()> start;
        std::function<bool()> done;
    };
    Action prepare(Kind kind, std::unique_ptr<QObject> &keep)
    {
        switch (kind) {
        case ZoomViewFits: {
            auto *view = new ZoomImageView;
            keep.reset(view);
            view->resize(400, 300);
            view->setImage(largePicture());
            return {[view] { static_cast<void>(view->grab()); }, [view] { return view->isFittedToBox(); }};
        }
        case PictureSaverEncodesAndWrites: {
            auto *area = new QWidget;
            keep.reset(area);
            area->resize(120, 80);
            const QString target = dir->filePath(QStringLiteral("card.png"));
            dialogs->answer(target);
            auto saved = std::make_shared<std::optional<bool>>();
            return {[area, saved] {
                        [](QPointer<QWidget> a, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
                            *out = co_await PictureSaver::save(a, QStringLiteral("card.png"), QStringLiteral("已保存"));
                        }(area, saved);
                    },
                    [saved] { return saved->has_value(); }};
        }
        case ThumbnailOfAFile: {
            const QString path = photo(QStringLiteral("thumb.jpg"), QSize(400, 300));
            auto image = std::make_shared<QImage>();
            return {[path, image] {
                        [](QString p, std::shared_ptr<QImage> out) -> QCoro::Task<> {
                            *out = co_await ImageLoader::instance().loadFile(p, QSize(40, 30));
                        }(path, image);
                    },
                    [image] { return !image->isNull(); }};
        }
        case LocalPickingListsAndReadsRatings:
        case LocalPickingChecksALostName: {
            auto *run = ControllerRegistry::instance().put(std::make_unique<SelectController>());
            const QString folder = dir->filePath(QStringLiteral("shoot"));
            QDir().mkpath(folder);
            ImageFixtures::writeFile(folder + QStringLiteral("/1.jpg"), ImageFixtures::jpeg(largePicture()));
            ImageFixtures::writeFile(folder + QStringLiteral("/2.jpg"), ImageFixtures::jpeg(largePicture()));
            const bool lost = kind == LocalPickingChecksALostName;
            // A name the file dialog could not carry: looked for, and refused.
            const QString chosen = lost ? folder + QStringLiteral("/\uFFFD") : folder;
            auto chose = std::make_shared<std::optional<bool>>();
            return {[run, chosen, chose] {
                        [](SelectController *c, QString f, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
                            *out = co_await c->chooseFolder(c, f);
                        }(run, chosen, chose);
                    },
                    [run, chose, lost] {
                        return chose->has_value() && (lost || (!run->isLoading() && run->photoList().size() == 2));
                    }};
        }
        case WatermarkTextPreview:
        case WatermarkPictureMarkChosenAndPreviewed:
        case WatermarkRunLooksAndMarks: {
            auto *c = ControllerRegistry::instance().put(std::make_unique<WatermarkToolController>());
            c->areaKey.attach([] { return QSizeF(300, 200); });
            c->photoKey.attach([] { return QSizeF(240, 160); });
            c->addPhotos({photo(QStringLiteral("a.jpg"))});
            c->changeDisplayType(WatermarkToolController::Tiled); // a preview of the pattern
            if (kind == WatermarkTextPreview) {
                return {[c] {
                            c->changeWaterText(QStringLiteral("青柚册"));
                            c->updateWatermarkData();
                        },
                        [c] { return !c->isPreviewLoading() && !c->previewData().isEmpty(); }};
            }
            c->changeWaterType(WatermarkToolController::ImageMark);
            const QString mark = photo(QStringLiteral("mark.png"), QSize(100, 50));
            if (kind == WatermarkPictureMarkChosenAndPreviewed) {
                auto chose = std::make_shared<std::optional<bool>>();
                return {[c, mark, chose] {
                            [](WatermarkToolController *w, QString m,
                               std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
                                *out = co_await w->setWaterImage(m);
                            }(c, mark, chose);
                        },
                        [c, chose] { return chose->has_value() && !c->previewData().isEmpty(); }};
            }
            if (!await(c->setWaterImage(mark)) || !spinUntil([c] { return !c->isPreviewLoading(); }))
                return {};
            QDir().mkpath(dir->filePath(QStringLiteral("out")));
            dialogs->answer(dir->filePath(QStringLiteral("out")));
            await(c->selectDesPath());
            if (!c->desPath())
                return {};
            return {[c] { c->startExport(); }, [c] { return c->status() == WatermarkToolController::Done; }};
        }
        }
        return {};
    }

private slots:
    void init()
    {
        dir = std::make_unique<HostileFolders::TempDir>();
        shell = std::make_unique<RecordingShell>();
        dialogs = std::make_unique<ScriptedFileDialogs>();
    }
    void cleanup()
    {
        imagingPool().waitForDone();
        fileWorkPool().waitForDone();
        ControllerRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs.reset();
        shell.reset();
        dir.reset();
    }

    // Each kind of job on the pool of its work, and nowhere else, its worker
    // behind the window: the one worker each pool has free starts at the
    // window's nice and stands kWorkerNiceStep behind it once a job gave way.
    void eachJobOnItsPoolGivingWay_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("pools"); // where its jobs run
        QTest::newRow("zoom view: the fitted copy") << int(ZoomViewFits) << int(Pictures);
        QTest::newRow("picture saver: encoded, then written")
            << int(PictureSaverEncodesAndWrites) << int(Pictures | Files);
        QTest::newRow("thumbnail of a file") << int(ThumbnailOfAFile) << int(Pictures);
        QTest::newRow("local picking: listing, ratings") << int(LocalPickingListsAndReadsRatings) << int(Files);
        QTest::newRow("local picking: a name the dialog lost") << int(LocalPickingChecksALostName) << int(Files);
        QTest::newRow("watermark tool: text preview") << int(WatermarkTextPreview) << int(Pictures);
        QTest::newRow("watermark tool: picture mark checked, then previewed")
            << int(WatermarkPictureMarkChosenAndPreviewed) << int(Pictures | Files);
        QTest::newRow("watermark tool: a run's looks and marks")
            << int(WatermarkRunLooksAndMarks) << int(Pictures | Files);
    }
    void eachJobOnItsPoolGivingWay()
    {
        QFETCH(int, kind);
        QFETCH(int, pools);
        const int window = niceHere();
        if (workerNiceFor(window) == window)
            QSKIP("started at the lowest priority: a worker cannot stand behind the window");
        std::unique_ptr<QObject> keep;
        const Action action = prepare(Kind(kind), keep);
        QVERIFY(action.start);
        QVERIFY(spinUntil(
            [] { return imagingPool().activeThreadCount() == 0 && fileWorkPool().activeThreadCount() == 0; }));
        {
            OneFreshWorker pictures(imagingPool());
            OneFreshWorker files(fileWorkPool());
            action.start();
            QVERIFY(spinUntil(action.done));
            QCOMPARE(pictures.niceLeft(), (pools & Pictures) ? workerNiceFor(window) : window);
            QCOMPARE(files.niceLeft(), (pools & Files) ? workerNiceFor(window) : window);
        }
    }

    // A look at a folder whose network mount stopped answering waits on a
    // file worker; every picture worker stays free for the thumbnails.
    void aHungLookHoldsNoPictureWorker_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("local picking: the folder's listing") << int(LocalPickingListsAndReadsRatings);
        QTest::newRow("local picking: a name the dialog lost") << int(LocalPickingChecksALostName);
        QTest::newRow("picture saver: the write") << int(PictureSaverEncodesAndWrites);
        QTest::newRow("watermark tool: the chosen mark read for its preview")
            << int(WatermarkPictureMarkChosenAndPreviewed);
    }
    void aHungLookHoldsNoPictureWorker()
    {
        QFETCH(int, kind);
        if (!HostileFolders::hasPrivateMounts())
            QSKIP(qPrintable(QStringLiteral("no mounts here: ") + HostileFolders::noPrivateMountsReason()));
        const QString network = dir->filePath(QStringLiteral("network"));
        QVERIFY(QDir().mkpath(network));
        const QString thumbnail = photo(QStringLiteral("thumb.jpg"), QSize(400, 300));
        auto *run = ControllerRegistry::instance().put(std::make_unique<SelectController>());
        QWidget area;
        area.resize(120, 80);
        // The mark is chosen while its card answers; the mount that stops
        // answering then stands over its folder.
        WatermarkToolController *marks = nullptr;
        if (kind == WatermarkPictureMarkChosenAndPreviewed) {
            marks = ControllerRegistry::instance().put(std::make_unique<WatermarkToolController>());
            marks->areaKey.attach([] { return QSizeF(300, 200); });
            marks->photoKey.attach([] { return QSizeF(240, 160); });
            marks->addPhotos({photo(QStringLiteral("a.jpg"))});
            marks->changeDisplayType(WatermarkToolController::Tiled);
            marks->changeWaterType(WatermarkToolController::ImageMark);
            const QString mark = photo(QStringLiteral("network/mark.png"), QSize(100, 50));
            QVERIFY(await(marks->setWaterImage(mark)));
            QVERIFY(spinUntil([marks] { return !marks->isPreviewLoading() && !marks->previewData().isEmpty(); }));
        }
        HostileFolders::HungMount hung(network, ::gettid());
        if (!hung.ok())
            QSKIP("no FUSE mounts here (/dev/fuse)");
        auto over = std::make_shared<bool>(false);
        if (kind == PictureSaverEncodesAndWrites) {
            dialogs->answer(network + QStringLiteral("/card.png"));
            [](QPointer<QWidget> a, std::shared_ptr<bool> out) -> QCoro::Task<> {
                co_await PictureSaver::save(a, QStringLiteral("card.png"), QStringLiteral("已保存"));
                *out = true;
            }(&area, over);
        } else if (marks) {
            [](WatermarkToolController *c, std::shared_ptr<bool> out) -> QCoro::Task<> {
                co_await c->updateWatermarkData();
                *out = true;
            }(marks, over);
        } else {
            const QString folder =
                kind == LocalPickingChecksALostName ? network + QStringLiteral("/\uFFFD/shoot") : network;
            [](SelectController *c, QString f, std::shared_ptr<bool> out) -> QCoro::Task<> {
                co_await c->chooseFolder(c, f);
                *out = true;
            }(run, folder, over);
        }
        QVERIFY(spinUntil([&] { return hung.held() > 0 || hung.askedOnUiThread() > 0; }));
        QCOMPARE(hung.askedOnUiThread(), 0);
        const int picturesBusy = imagingPool().activeThreadCount();
        const int filesBusy = fileWorkPool().activeThreadCount();
        // A thumbnail still comes while the look waits.
        const QImage shown = await(ImageLoader::instance().loadFile(thumbnail, QSize(40, 30)));
        hung.release();
        QVERIFY(spinUntil([&] { return *over; }));
        QCOMPARE(picturesBusy, 0);
        QCOMPARE(filesBusy, 1);
        QVERIFY(!shown.isNull());
        QCOMPARE(hung.askedOnUiThread(), 0);
    }
};

QTEST_MAIN(TestWorkPools)
#include "tst_work_pools.moc"
