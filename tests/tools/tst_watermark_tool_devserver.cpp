// The batch watermark dialog in the signed-in window against the local
// stand-in service: photos added, a tiled text mark previewed, exported,
// and the picture of the dialog kept for the docs.

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/tools/watermark_tool_controller.h"
#include "dev_server_process.h"
#include "image_fixtures.h"
#include "page/widget/tools/watermark_photo_view.h"
#include "page/widget/tools/watermark_tool_dialog.h"
#include "pool_threads.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_project_support.h"
#include "ui_screenshot.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cmath>

namespace {

// A photo with something in it for the mark to sit on.
QImage scene(QSize size, int seed)
{
    QImage image = ImageFixtures::photoLike(size, seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 60, 40));
    QPolygonF hills;
    // The outline starts and ends in the bottom corners, so the fill covers everything below the
    // ridge. The ridge stays between 0.54 and 0.70 of the height, and the seed shifts its wave
    // from photo to photo.
    hills << QPointF(0, size.height());
    // The step is a whole number: a width of 1600 gives 133 and a last point at 1596, and the
    // corner added after the loop closes the gap. Widths under 12 would give a step of 0 and a
    // loop without end.
    for (int x = 0; x <= size.width(); x += size.width() / 12)
        hills << QPointF(x, size.height() * (0.62 + 0.08 * std::sin(x * 0.01 + seed)));
    hills << QPointF(size.width(), size.height());
    p.drawPolygon(hills);
    return image;
}

} // namespace

// Runs the tool once from photos on disk to marked files on disk. The settings go straight to the
// dialog's controller, while the dialog itself is needed for its photo view and the picture.
class TestWatermarkToolDevserver : public QObject
{
    Q_OBJECT
private slots:
    void tiledTextPreviewAndExport()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(f.startOnDevServer(dev));
        auto *home = ControllerRegistry::instance().find<HomeController>();
        QVERIFY(home);
        QVERIFY(spinUntil([&] { return home->photog() && home->version(); }));
        // The start-up release dialog goes first.
        QVERIFY(spinUntil([&] { return f.nav().depth() == 2; }));
        f.nav().pop();
        AppFixture::settle();

        QTemporaryDir dir;
        QStringList photos;
        // Both orientations are present; the second photo, IMG_2042, is the upright one whose
        // exported size is checked at the end.
        const QList<QSize> sizes{QSize(1800, 1200), QSize(1200, 1800), QSize(1600, 1067), QSize(1800, 1200)};
        for (int i = 0; i < sizes.size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(2041 + i));
            ImageFixtures::writeFile(path, ImageFixtures::jpeg(scene(sizes.at(i), i + 2), 92));
            photos << path;
        }

        openWatermarkToolDialog(f.window.get());
        auto *dialog = topDialog(f.nav())->findChild<WatermarkToolDialog *>();
        QVERIFY(dialog);
        WatermarkToolController *tool = dialog->controller();
        tool->addPhotos(photos);
        tool->changeWaterText(QStringLiteral("青柚册 版权所有"));
        tool->changeWaterTextSize(18);
        tool->changeDisplayType(WatermarkToolController::Tiled);
        ScriptedFileDialogs dialogs;
        // The answer has to be waiting before selectDesPath() asks for a folder.
        dialogs.answer(dir.filePath(QStringLiteral("交付")));
        QDir().mkpath(dir.filePath(QStringLiteral("交付")));
        tool->selectDesPath();
        QVERIFY(spinUntil([&] { return dialog->photoView() && dialog->photoView()->hasImage(); }));
        AppFixture::settle();
        f.clock.advance(std::chrono::milliseconds(WatermarkPhotoView::kSettleMs));
        // Not loading is also true before the preview has begun, so an image is required too.
        QVERIFY(spinUntil([&] { return !tool->isPreviewLoading() && !tool->previewImage().isNull(); }));
        QThreadPool::globalInstance()->waitForDone(); // the thumbnails
        // waitForDone() blocks without running the event loop, so what the workers posted is
        // handled only now.
        AppFixture::settle();
        QCOMPARE(tool->previewSize().value(), tool->photoKey.size()); // made for the photo as shown
        saveScreenshot(f.window.get(), QStringLiteral("watermark"));

        tool->startExport();
        QVERIFY(spinUntil([&] { return tool->status() == WatermarkToolController::Done; }));
        QVERIFY(tool->failures().isEmpty());
        const QDir out(dir.filePath(QStringLiteral("交付/水印")));
        // Sorted by name, so the comparison does not depend on the order the file system returns.
        QCOMPARE(out.entryList(QDir::Files, QDir::Name),
                 (QStringList{"IMG_2041.jpg", "IMG_2042.jpg", "IMG_2043.jpg", "IMG_2044.jpg"}));
        QCOMPARE(QImage(out.filePath(QStringLiteral("IMG_2042.jpg"))).size(), QSize(1200, 1800));
        // The workers finish before the temporary folder and the fixture are destroyed at the end
        // of the method.
        imagingPool().waitForDone();
    }
};

QTEST_MAIN(TestWatermarkToolDevserver)
#include "tst_watermark_tool_devserver.moc"
