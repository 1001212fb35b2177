// Text that comes from outside (a photo's camera model and file name, a
// client's nickname, a project's title, a notice, a name in a confirmation,
// a file's name in a list's tooltip and in Qt's own question before the file
// is replaced) where the window shows it and the photographer rests the
// pointer on it: it reads as typed, as plain text, and no picture its markup
// would name is opened or decoded, so the loop never waits on one. Read as
// HTML, an <img src> of a FIFO would hold the window for ever, of /dev/zero
// until the memory ran out, of a large picture for seconds.

#include "allocation_peak.h"
#include "business_samples.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/upload/upload_controller.h"
#include "controller/upload/upload_item.h"
#include "image_fixtures.h"
#include "page/home_page.h"
#include "page/widget/custom/elided_label.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photo/photo_gallery_page.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/tools/watermark_photo_strip.h"
#include "page/widget/upload/upload_list_pane.h"
#include "sample_json.h"
#include "ui_file_dialogs.h"
#include "ui_home_fixture.h"
#include "ui_journey.h"
#include "ui_project_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Journey;

namespace {

// What one hover may take: the tooltip's own layout is far below it, the
// large pictures named below decode to several times more.
constexpr qint64 kMostBytes = 32 * 1024 * 1024;

// A FIFO that no one writes to: opened as a picture it would hold the open
// for ever. A thread stands by as its writer, so such an open returns (the
// reader then reads the end at once), and counts it: a regression fails the
// test rather than hanging it.
class FifoWatch
{
public:
    explicit FifoWatch(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this] { standBy(); });
    }
    ~FifoWatch()
    {
        if (!m_made)
            return;
        m_stopping = true;
        // A reader of our own lets the writer's open return, whenever it gets
        // there; it stays open until the writer has gone.
        const int reader = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_writer.join();
        if (reader >= 0)
            ::close(reader);
    }
    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    [[nodiscard]] bool made() const { return m_made; }
    // How many times something opened the FIFO to read it.
    [[nodiscard]] int opens() const { return m_opens; }

private:
    void standBy()
    {
        for (;;) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC); // until a reader comes
            if (fd < 0 && errno == EINTR)
                continue;
            const bool stopping = m_stopping;
            if (fd >= 0) {
                if (!stopping)
                    ++m_opens;
                ::close(fd);
            }
            if (stopping || fd < 0)
                return;
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_opens = 0;
    std::thread m_writer;
};

// A blank 1-bit PNG of `size`: a few kilobytes that decode to a picture of
// four bytes a pixel once shown.
QByteArray blankPng(QSize size)
{
    QImage image(size, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The tooltip on screen, if any.
QLabel *shownTip()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *label = qobject_cast<QLabel *>(w);
        if (label && label->windowType() == Qt::ToolTip && label->isVisible())
            return label;
    }
    return nullptr;
}

// Rests the pointer on `w` (at `at`) as a user does: the pointer moves
// there and, once it has rested, Qt sends the widget under it the tooltip
// event; here at once, rather than after Qt's wait on the real clock.
void restOn(QWidget *w, QPoint at)
{
    const QPointer<QWidget> guard(w);
    QTest::mouseMove(w, at);
    if (!guard) // built again meanwhile (a late load): no tip to see here
        return;
    // What the window holds there (the offscreen screen is smaller than the
    // window: QApplication::widgetAt finds nothing past its edge).
    QWidget *top = w->window();
    const QPoint global = w->mapToGlobal(at);
    QWidget *under = top->childAt(top->mapFromGlobal(global));
    if (!under)
        under = top;
    QHelpEvent rest(QEvent::ToolTip, under->mapFromGlobal(global), global);
    QApplication::sendEvent(under, &rest);
}

// The same at its middle.
void restOn(QWidget *w)
{
    restOn(w, w->rect().center());
}

// Runs `hover` and says what is wrong with the tooltip it shows: it must
// read `expected`, as plain text, and showing it must not have decoded a
// picture. Empty when all is well. The tip is taken down after.
QString tipAfter(const std::function<void()> &hover, const QString &expected)
{
    AllocationPeak peak;
    hover();
    QString problem;
    const QLabel *tip = shownTip();
    if (!tip)
        problem = QStringLiteral("no tooltip");
    else if (tip->text() != expected)
        problem = QStringLiteral("the tooltip reads ") + tip->text().left(60);
    else if (tip->textFormat() != Qt::PlainText)
        problem = QStringLiteral("the tooltip is read as markup");
    else if (AllocationPeak::available() && peak.bytes() > kMostBytes)
        problem = QStringLiteral("the tooltip took %1 MB").arg(peak.bytes() >> 20);
    // Taken down now: Qt's own hiding waits on the real clock.
    QToolTip::hideText();
    if (QLabel *shown = shownTip())
        shown->close();
    return problem;
}

// Empty when `label` reads `expected` as plain text; else what is wrong.
QString labelProblem(const QLabel *label, const QString &expected)
{
    if (!label)
        return QStringLiteral("not on screen");
    if (label->text() != expected)
        return QStringLiteral("reads ") + label->text().left(60);
    if (label->textFormat() != Qt::PlainText)
        return QStringLiteral("read as markup");
    return {};
}

// The label on screen in `window` for which `matches` holds, once there is one.
QLabel *labelOnScreen(QWidget *window, const std::function<bool(QLabel *)> &matches)
{
    QLabel *found = nullptr;
    spinUntil([&] {
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (l->isVisible() && matches(l))
                found = l;
        }
        return found != nullptr;
    });
    return found;
}

// What is wrong with a label that cuts outside text: it must be cut, plain,
// and whole in its tooltip. Empty when all is well.
QString cutProblem(ElidedLabel *label)
{
    if (!label->isElided())
        return QStringLiteral("not cut");
    if (label->textFormat() != Qt::PlainText)
        return QStringLiteral("read as markup");
    return tipAfter([label] { restOn(label); }, label->fullText());
}

// The same for the label named `name` on screen in `window` that holds `whole`.
QString cutLabelProblem(QWidget *window, const QString &name, const QString &whole)
{
    // A late load may build the view again while the pointer rests on the
    // label: then the one built in its place is looked at.
    QString problem;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QPointer<ElidedLabel> label = qobject_cast<ElidedLabel *>(labelOnScreen(window, [&](QLabel *l) {
            auto *e = qobject_cast<ElidedLabel *>(l);
            return e && e->objectName() == name && e->fullText() == whole;
        }));
        if (!label)
            return QStringLiteral("not on screen");
        problem = cutProblem(label);
        if (label)
            return problem;
    }
    return problem;
}

QString where(const char *place, const QString &problem)
{
    return QString::fromLatin1(place) + QStringLiteral(": ") + problem;
}

} // namespace

class TestOutsideText : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FifoWatch> m_fifo;

    [[nodiscard]] QString fifoPath() const { return m_dir.filePath(QStringLiteral("fifo")); }
    [[nodiscard]] QString bigPath() const { return m_dir.filePath(QStringLiteral("big.png")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fifo = std::make_unique<FifoWatch>(fifoPath());
        QVERIFY(m_fifo->made());
        // 5000 x 5000: 100 MB once read (within what Qt's reader takes), from
        // 3 KB on the disk.
        QVERIFY(ImageFixtures::writeFile(bigPath(), blankPng({5000, 5000})));
    }
    void cleanupTestCase() { m_fifo.reset(); }

    void init() { QToolTip::hideText(); }
    // Nothing ever opened the FIFO, in any case of any place.
    void cleanup() { QCOMPARE(m_fifo->opens(), 0); }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a FIFO") << QStringLiteral("<img src=%1>").arg(fifoPath());
        QTest::newRow("/dev/zero") << QStringLiteral("<img src=/dev/zero>");
        QTest::newRow("a large picture") << QStringLiteral("<img src=%1>").arg(bigPath());
        QTest::newRow("bold") << QStringLiteral("<b>x</b>");
        QTest::newRow("a link") << QStringLiteral("<a href=https://example.com/>点这里</a>");
        QTest::newRow("a data: picture") << QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                                                .arg(QString::fromLatin1(blankPng({5000, 5000}).toBase64()));
    }

    // A project's page: the camera model in a photo card's tooltip, the
    // client's nickname in the drawer, the file's name in the gallery's
    // file information.
    void inAProject_data() { texts_data(); }
    void inAProject()
    {
        QFETCH(QString, text);
        // Longer than the drawer: cut, and whole in the tooltip.
        const QString longText = text + QString(60, u'长');
        ProjectFixture f;
        QJsonObject draft = SampleJson::draft(12);
        draft.insert(QStringLiteral("originalName"), text);
        draft.insert(QStringLiteral("exif"),
                     QString::fromUtf8(
                         QJsonDocument(QJsonObject{{QStringLiteral("Model"), text}}).toJson(QJsonDocument::Compact)));
        f.service.on("GET", QStringLiteral("/photo/draft/list/all"), FakeService::ok(QJsonArray{draft}));
        QJsonObject user = SampleJson::user(501);
        user.insert(QStringLiteral("nickname"), longText);
        QJsonObject picker = SampleJson::userProject(501);
        picker.insert(QStringLiteral("user"), user);
        f.service.on("GET", QStringLiteral("/project/users"), FakeService::ok(QJsonArray{picker}));
        QVERIFY(f.openPage());
        QWidget *window = f.app.window.get();

        auto *grid = shownChild<PhotoGridView>(window);
        QVERIFY(grid);
        QVERIFY(spinUntil([grid] { return !grid->cards().isEmpty(); }));
        const QString cameraTip =
            QStringLiteral("设备：") + text + QStringLiteral("\n快门：未知\n光圈：未知\nISO：未知");
        QString problem = tipAfter(
            [&] {
                QTest::mouseMove(grid->viewport(), grid->cardRect(0).center());
                f.app.clock.advance(std::chrono::milliseconds(PhotoGridView::kTooltipDelayMs));
            },
            cameraTip);
        QVERIFY2(problem.isEmpty(), qPrintable(where("the photo card", problem)));

        problem = cutLabelProblem(window, QStringLiteral("pickerName"), longText);
        QVERIFY2(problem.isEmpty(), qPrintable(where("the drawer's nickname", problem)));

        // A double tap opens the photo; "文件信息" shows its name, cut, whole under the pointer.
        QVERIFY(clickOn(grid->viewport(), grid->cardRect(0).center()));
        QVERIFY(clickOn(grid->viewport(), grid->cardRect(0).center()));
        auto *gallery = shownChild<PhotoGalleryPage>(window);
        QVERIFY(gallery);
        QAbstractButton *info = button(QStringLiteral("文件信息"));
        QVERIFY(info);
        QVERIFY(clickOn(info));
        QLabel *name = labelOnScreen(gallery, [&](QLabel *l) { return l->toolTip() == text; });
        QVERIFY2(name && name->textFormat() == Qt::PlainText, "the gallery's file name");
        problem = tipAfter([&] { restOn(name); }, text);
        QVERIFY2(problem.isEmpty(), qPrintable(where("the gallery's file name", problem)));
    }

    // The home window: a notice's bar, a wallet row's project title, a row of
    // the task centre (the file's name and its project's title), and a
    // confirmation that names a record.
    void atHome_data() { texts_data(); }
    void atHome()
    {
        QFETCH(QString, text);
        // Longer than any column: cut, and whole in the tooltip.
        const QString longText = text + QString(60, u'长');
        HomeFixture f;
        QJsonObject photog = f.photog();
        photog.insert(QStringLiteral("feeRate"), 6);
        f.service.on("GET", QStringLiteral("/photog/info"), FakeService::ok(photog));
        QJsonObject project = Samples::projectOrder().value(QStringLiteral("project")).toObject();
        project.insert(QStringLiteral("title"), longText);
        const QJsonObject order = Samples::with(Samples::projectOrder(), QStringLiteral("project"), project);
        f.service.on("POST", QStringLiteral("/project/order/list"),
                     FakeService::ok(QJsonObject{{"total", 1}, {"list", QJsonArray{order}}}));
        QVERIFY(f.start());
        QWidget *window = f.app.window.get();

        QJsonObject notice = SampleJson::noti(1);
        notice.insert(QStringLiteral("message"), text);
        f.service.once("GET", QStringLiteral("/notification/list"), FakeService::ok(QJsonArray{notice}));
        QVERIFY(f.poll([&] { return !f.bars().isEmpty(); }));
        QString problem =
            labelProblem(labelOnScreen(f.bars().last(), [&](QLabel *l) { return l->text() == text; }), text);
        QVERIFY2(problem.isEmpty(), qPrintable(where("the notice", problem)));

        QVERIFY(openPaneEntry(QStringLiteral("我的钱包")));
        problem = cutLabelProblem(window, QStringLiteral("orderTitle"), longText);
        QVERIFY2(problem.isEmpty(), qPrintable(where("the wallet row's title", problem)));

        // A photo waiting in the queue (the clock stands, so it waits) under a
        // name a file can have, for a project so titled.
        auto *queue = ControllerRegistry::instance().find<UploadController>();
        QVERIFY(queue);
        const QString photo = m_dir.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(ImageFixtures::writeFile(photo, ImageFixtures::jpeg(ImageFixtures::photoLike({90, 60}))));
        auto item = std::make_shared<UploadItem>();
        item->target = {7, longText};
        item->name = longText + QStringLiteral(".jpg");
        item->file = photo;
        item->fileSize = QFileInfo(photo).size();
        f.advance(HomeController::kOverlayDelay); // the task centre's tab joins the window
        queue->addList({item});
        QVERIFY(clickText(QStringLiteral("任务中心")));
        auto *row = shownChild<UploadRow>(window);
        QVERIFY(row);
        QStringList cells;
        for (ElidedLabel *cell : row->findChildren<ElidedLabel *>()) {
            const QString whole = cell->fullText();
            if (!whole.startsWith(text))
                continue;
            cells << whole;
            problem = cutProblem(cell);
            QVERIFY2(problem.isEmpty(), qPrintable(where("the task centre's row", problem)));
        }
        cells.sort();
        QCOMPARE(cells, QStringList({longText, longText + QStringLiteral(".jpg")}));
        QTest::keyClick(window, Qt::Key_Escape);
        AppFixture::settle();

        // The confirmation's words are its own markup (spacing, line breaks):
        // the name in them is escaped.
        auto asked = launch(ViewUtil::confirm(f.page(), text, {.content = text + QStringLiteral("\n将被删除")}));
        auto *confirm = shownChild<ConfirmDialog>(window);
        QVERIFY(confirm);
        QLabel *heading = labelOnScreen(confirm, [&](QLabel *l) { return l->text() == text; });
        problem = labelProblem(heading, text);
        QVERIFY2(problem.isEmpty(), qPrintable(where("the confirmation's title", problem)));
        QLabel *content =
            labelOnScreen(confirm, [&](QLabel *l) { return l->text().contains(QStringLiteral("将被删除")); });
        QVERIFY(content);
        QTextDocument read;
        read.setHtml(content->text());
        QCOMPARE(read.toPlainText(), text + QStringLiteral("\n将被删除"));
        QVERIFY(clickText(QStringLiteral("再想想"), confirm));
        QVERIFY(spinUntil([&] { return asked->has_value(); }));
    }

    // The names a file on disk can have (no '/'): the pictures they name lie
    // in the working directory.
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a FIFO") << QStringLiteral("<img src=fifo>");
        QTest::newRow("a large picture") << QStringLiteral("<img src=big.png>");
        QTest::newRow("bold") << QStringLiteral("<b>x<b>");
    }

    // The wallet's orders saved over a file of that name: Qt's own question
    // before replacing it names the file in its message box.
    void inAQuestion_data() { fileNames_data(); }
    void inAQuestion()
    {
        QFETCH(QString, name);
        const QString folder = m_dir.filePath(QStringLiteral("账单"));
        QVERIFY(QDir().mkpath(folder));
        const QString taken = name + QStringLiteral(".xlsx");
        QVERIFY(ImageFixtures::writeFile(QDir(folder).filePath(taken), "kept"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });

        HomeFixture f;
        QJsonObject photog = f.photog();
        photog.insert(QStringLiteral("feeRate"), 6);
        f.service.on("GET", QStringLiteral("/photog/info"), FakeService::ok(photog));
        f.service.on("POST", QStringLiteral("/project/order/list"),
                     FakeService::ok(QJsonObject{{"total", 1}, {"list", QJsonArray{Samples::projectOrder()}}}));
        QVERIFY(f.start());
        QVERIFY(openPaneEntry(QStringLiteral("我的钱包")));
        QVERIFY(spinUntil([] { return shownNamed(QStringLiteral("orderRow")) != nullptr; }));
        QVERIFY(clickText(QStringLiteral("导出")));
        // The question runs its own loop under the key that asked it: read
        // there, and answered "No".
        QString problem = QStringLiteral("not asked");
        QTimer reader;
        reader.setInterval(10);
        connect(&reader, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            problem = labelProblem(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")), box->text());
            if (problem.isEmpty() && !box->text().startsWith(taken))
                problem = QStringLiteral("names ") + box->text().left(60);
            box->button(QMessageBox::No)->click();
        });
        reader.start();
        QVERIFY(UserFileDialog::typeNames(folder, {taken}));
        QVERIFY(spinUntil([&] { return problem != QStringLiteral("not asked"); }));
        reader.stop();
        QVERIFY2(problem.isEmpty(), qPrintable(where("the question", problem)));
        QVERIFY(UserFileDialog::cancel());
    }

    // A folder whose photos' names look like markup, in the watermark tool's
    // strip of photos, where each row's tooltip is the photo's whole path. A
    // name holds no '/': the pictures it names lie in the working directory.
    void inAListOfFiles()
    {
        const QString folder = m_dir.filePath(QStringLiteral("样片"));
        QVERIFY(QDir().mkpath(folder));
        const QStringList names{QStringLiteral("<img src=fifo>.jpg"), QStringLiteral("<img src=big.png>.jpg"),
                                QStringLiteral("<b>x<b>.jpg"), QStringLiteral("<a href=x>点这里<a>.jpg")};
        QStringList paths;
        for (int i = 0; i < names.size(); ++i) {
            paths << QDir(folder).filePath(names.at(i));
            QVERIFY(ImageFixtures::writeFile(paths.last(), ratedJpeg({90, 60}, i + 1)));
        }
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });

        HomeFixture f;
        QVERIFY(f.start());
        QVERIFY(openPaneEntry(QStringLiteral("小工具")));
        QVERIFY(clickText(QStringLiteral("批量加水印")));
        QVERIFY(clickOn(button(QStringLiteral("点击导入需加水印的照片（JPG，PNG）"))));
        QVERIFY(clickText(QStringLiteral("选择文件夹")));
        QVERIFY(UserFileDialog::chooseFolder(folder));
        auto *strip = shownChild<WatermarkPhotoStrip>(f.app.window.get());
        QVERIFY(strip);
        QVERIFY(spinUntil([&] { return strip->model()->rowCount() == names.size(); }));
        QStringList tips;
        for (int row = 0; row < names.size(); ++row) {
            strip->scrollTo(strip->model()->index(row, 0));
            const QString shown = strip->model()->index(row, 0).data(Qt::ToolTipRole).toString();
            tips << shown;
            const QString problem = tipAfter([&] { restOn(strip->viewport(), strip->rowRect(row).center()); }, shown);
            QVERIFY2(problem.isEmpty(), qPrintable(where("the strip's photo", problem)));
        }
        tips.sort();
        paths.sort();
        QCOMPARE(tips, paths);
    }
};

QTEST_MAIN(TestOutsideText)
#include "tst_outside_text.moc"
