/*
 * Lets the user choose a folder, follows its import and then picks and exports photos from it. A
 * stacked widget holds three views, and refresh() alone decides which one shows, from the
 * controller's folder, photo list and loading flag. Choosing a folder only hands the path to the
 * controller; the views follow through its changed signal. Exporting passes through a confirm
 * dialog, after which the picks and the folder path go to the filter tool dialog.
 */
#include "page/pick/select_page.h"

#include "controller/tools/pick/select_controller.h"
#include "iconfont/icon_font.h"
#include "page/pick/pick_galleries.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/pick/photo_remark_dialog.h"
#include "page/widget/pick/pick_confirm_dialog.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "page/widget/pick/pick_title_parts.h"
#include "page/widget/tools/filter_tool_dialog.h"
#include "platform/file_dialogs.h"
#include "widget/theme.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// "点击选择照片所在文件夹": the 236 x 236 field of a run without a folder.
class FolderField final : public QAbstractButton
{
public:
    explicit FolderField(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("chooseFolderBox"));
        setAccessibleName(QStringLiteral("点击选择照片所在文件夹")); // the words under the field
        setFixedSize(236, 236);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the field when the pointer enters or leaves, which paintEvent() relies
        // on for its underMouse() test.
        setAttribute(Qt::WA_Hover);
        auto *plus = new IconFont(IconNames::jiahao, 40, QStringLiteral("rgba(255,255,255,0.6)"), this);
        // Clicks on the icon fall through to the button; otherwise the middle of the field would
        // not react.
        plus->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Centres the icon by its size hint: a hint 40 wide gives (236 - 40) / 2 = 98 from the
        // left.
        plus->move((236 - plus->sizeHint().width()) / 2, (236 - plus->sizeHint().height()) / 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 60), 2, Qt::DashLine));
        p.setBrush(underMouse() ? Theme::hoverOverlay : QColor(255, 255, 255, 8));
        // A 2 px pen reaches 1 px to either side of its path, so the rectangle is drawn in by 1 px
        // to keep the border from being cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
};

} // namespace

// Builds the three views into the stack before the first refresh(), which writes to the progress
// widgets and switches between the views.
SelectPage::SelectPage(QWidget *parent)
    : PickPage(QStringLiteral("selectPage"), PickPhotoGrid::Layout::Square,
               {QStringLiteral("导出选片"), QStringLiteral("exportButton")}, parent)
{
    m_controller = leaseController(this, std::make_unique<SelectController>(this));

    m_body = new QStackedWidget(this);
    m_folderView = new QWidget(m_body);
    auto *folder = new QVBoxLayout(m_folderView);
    // Stretches of 2 above and 3 below set the field a little over the middle: 500 px to spare
    // become 200 above and 300 below.
    folder->addStretch(2);
    m_choose = new FolderField(m_folderView);
    connect(m_choose, &QAbstractButton::clicked, this, [this] { chooseFolder(); });
    folder->addWidget(m_choose, 0, Qt::AlignHCenter);
    folder->addSpacing(18);
    folder->addWidget(Theme::label(QStringLiteral("点击选择照片所在文件夹"),
                                   {.px = 14, .color = Theme::textSecondary, .align = Qt::AlignCenter}));
    folder->addStretch(3);
    m_body->addWidget(m_folderView);

    m_progressView = new QWidget(m_body);
    auto *progress = new QVBoxLayout(m_progressView);
    progress->addStretch(1);
    m_progress = new QProgressBar(m_progressView);
    m_progress->setObjectName(QStringLiteral("importProgress"));
    m_progress->setFixedSize(300, 6);
    m_progress->setTextVisible(false);
    // The bar runs in percent; refresh() does the conversion.
    m_progress->setRange(0, 100);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                  .arg(Theme::css(Theme::surfaceRaised), Theme::css(Theme::accent)));
    progress->addWidget(m_progress, 0, Qt::AlignHCenter);
    progress->addSpacing(14);
    m_progressText = Theme::label(QString(), {.px = 14, .color = Theme::textSecondary, .align = Qt::AlignCenter});
    m_progressText->setObjectName(QStringLiteral("importProgressText"));
    progress->addWidget(m_progressText);
    progress->addStretch(1);
    m_body->addWidget(m_progressView);

    // Here the grid is a page of the stack, and the stack goes into the column in its place.
    m_body->addWidget(grid());
    column()->addWidget(m_body, 1);
    connect(m_controller, &Controller::changed, this, &SelectPage::refresh);
    // Without a folder yet, this first pass is what brings up the right view.
    refresh();
}

bool SelectPage::showsGrid() const
{
    return m_body->currentWidget() == grid();
}

void SelectPage::tapTile(int i)
{
    // The index counts in the controller's list, the same order in which refresh() adds the tiles;
    // one past the end is ignored.
    if (m_controller && i < m_controller->photoList().size())
        m_controller->check(grid(), m_controller->photoList().at(i));
}

void SelectPage::openTile(int i)
{
    Navigator::root()->push(new SelectGalleryPage(i));
}

void SelectPage::remarkTile(int i)
{
    if (m_controller && i < m_controller->photoList().size())
        PhotoRemarkDialog::open(new PhotoRemarkDialog(m_controller->photoList().at(i), m_controller, grid()));
}

// Title, count and button are updated in every state, the tiles only when the grid is to be shown.
// A folder named "wedding" with 120 photos gives the title "本地选片\wedding(共120张)"; without a folder
// the name is "...", and a total of 0 adds no count.
void SelectPage::refresh()
{
    if (!m_controller)
        return;
    const SelectController &c = *m_controller;
    QString title =
        QStringLiteral("本地选片\\") + (c.folderPath() ? QFileInfo(*c.folderPath()).fileName() : QStringLiteral("..."));
    if (c.total() > 0)
        title += QStringLiteral("(共%1张)").arg(c.total());
    this->title()->setText(title);
    const int picked = c.getSelectedCount();
    countButton()->setCount(picked);
    actionButton()->setEnabled(picked >= 1);

    // Loading wins over a list that already has photos, so the grid waits until the import is
    // over. A folder that turned out to hold no photos leads back to the chooser.
    if (!c.folderPath() || c.photoList().isEmpty() || c.isLoading()) {
        if (c.isLoading()) {
            const int done = int(c.photoList().size());
            // Whole percent, rounded down: 30 of 120 gives 25, 50 of 120 gives 41. A total of 0
            // shows 0 and avoids the division.
            m_progress->setValue(c.total() > 0 ? done * 100 / c.total() : 0);
            m_progressText->setText(QStringLiteral("正在导入...(%1/%2)").arg(done).arg(c.total()));
            m_body->setCurrentWidget(m_progressView);
        } else {
            m_body->setCurrentWidget(m_folderView);
        }
        // The grid keeps its earlier tiles while another view is in front.
        return;
    }
    QList<PickPhotoGrid::Tile> tiles;
    tiles.reserve(c.photoList().size());
    // The path serves as both the tile's key and its image, and the ratio is a fixed 1 for the
    // square layout. Only a rating of exactly 5 gets a badge.
    for (const LocalPhoto &p : c.photoList())
        tiles << PickPhotoGrid::Tile{p.path, p.path, 1, p.selected == 1,
                                     p.rating == 5 ? QStringLiteral("5星") : QString()};
    grid()->setTiles(std::move(tiles));
    // No project setting means no remarks; with one, a tag or a statusRemark above zero is enough.
    grid()->setRemarkOffered(
        c.projectSetting() &&
        ((c.projectSetting()->tags && !c.projectSetting()->tags->isEmpty()) || c.projectSetting()->statusRemark > 0));
    // Comes last, so the grid is already filled when it appears.
    m_body->setCurrentWidget(grid());
}

// Waits for the system's folder dialog and then for the controller. The page or the controller may
// be gone by the time the dialog returns.
QCoro::Task<> SelectPage::chooseFolder()
{
    QPointer self(this);
    const std::optional<QString> folder = co_await FileDialogs::pickFolder(this);
    // No folder or an empty path leaves the page as it was; self is tested first because
    // m_controller is a member.
    if (!self || !folder || folder->isEmpty() || !m_controller)
        co_return;
    co_await m_controller->chooseFolder(m_folderView, *folder);
}

qint64 SelectPage::pickedCount() const
{
    // -1 tells openPicks() that there is no controller, which differs from 0, where it shows a
    // message.
    return m_controller ? m_controller->getSelectedCount() : -1;
}

QWidget *SelectPage::picksPage()
{
    return new SelectedGalleryPage;
}

PickPage::LeaveQuestion SelectPage::leaveQuestion() const
{
    // Always asks, even with nothing picked, unlike the project page, which asks only before
    // submission.
    return {true, QStringLiteral("退出后选择记录（包括标签、备注）将会被清除")};
}

void SelectPage::openExport()
{
    if (!m_controller)
        return;
    auto *dialog = new PickConfirmDialog(QStringLiteral("是否确认导出？"),
                                         PickConfirmDialog::exportLines(m_controller->getSelectedCount()),
                                         QStringLiteral("确认导出"));
    // The confirm dialog closes first, so the filter tool dialog does not open on top of it.
    connect(dialog, &PickConfirmDialog::confirmed, this, [this, dialog] {
        CommonDialog::closeOf(dialog);
        exportPicks();
    });
    CommonDialog::open(dialog);
}

// Tests the controller and folder again, since either may have changed while the confirm dialog
// was open.
void SelectPage::exportPicks()
{
    if (!m_controller || !m_controller->folderPath())
        return;
    FilterToolController::Inputs inputs;
    inputs.localPhotos = m_controller->selectedPhotoList();
    inputs.srcPath = *m_controller->folderPath();
    // Source and destination are the same folder: the tool starts out with the picks' own folder
    // as its target.
    inputs.desPath = *m_controller->folderPath();
    FilterToolDialog::open(inputs, false);
}
