/*
 * Shows a project's drafts for picking and hands the picks in. The controller holds the state:
 * taps and the submit dialog call into it, its changed signal leads to refresh(), and refresh()
 * rewrites the counts, the button and the whole tile list from it. Tiles are addressed by their
 * index in the controller's photo list, so the grid must be filled in that same order. Submitting
 * runs as a coroutine that can outlive both the page and the dialog.
 */
#include "page/pick/project_local_select_page.h"

#include "controller/pick/project_local_select_controller.h"
#include "page/pick/pick_galleries.h"
#include "page/widget/common/view_controller_lease.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/pick/photo_remark_dialog.h"
#include "page/widget/pick/pick_confirm_dialog.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "page/widget/pick/pick_title_parts.h"
#include "utils/common_util.h"

#include <QLabel>
#include <QVBoxLayout>

ProjectLocalSelectPage::ProjectLocalSelectPage(Project project, QWidget *parent)
    : PickPage(QStringLiteral("projectLocalSelectPage"), PickPhotoGrid::Layout::Masonry,
               {QStringLiteral("提交选片"), QStringLiteral("submitButton")}, parent)
    , m_project(std::move(project))
{
    // The parameter was moved into m_project by the initializer list, so everything from here on
    // reads the member.
    m_controller =
        leaseController(this, std::make_unique<ProjectLocalSelectController>(m_project, this), idTag(m_project.id));
    title()->setText(QStringLiteral("本地选片/") + m_project.title);
    m_basic = new PickCountLine;
    // With one line before the count and one after, the bar reads allowance, picked, extra.
    addBesideCount(m_basic, true);
    m_extra = new PickCountLine;
    addBesideCount(m_extra, false);
    column()->addWidget(grid(), 1);
    // Remarks are offered if the project has at least one tag or a statusRemark above zero; either
    // is enough.
    grid()->setRemarkOffered((m_project.tags && !m_project.tags->isEmpty()) || m_project.statusRemark > 0);
    connect(grid(), &PickPhotoGrid::reachedEnd, this, [this] {
        if (m_controller)
            m_controller->reachedEnd();
    });
    connect(m_controller, &Controller::changed, this, &ProjectLocalSelectPage::refresh);
    // The signal reports later changes only, so the state already held is drawn once by hand.
    refresh();
}

void ProjectLocalSelectPage::tapTile(int i)
{
    // An index past the end, as from a list that has become shorter, is ignored.
    if (m_controller && i < m_controller->photoList().size())
        m_controller->check(grid(), m_controller->photoList().at(i));
}

void ProjectLocalSelectPage::openTile(int i)
{
    if (m_controller)
        Navigator::root()->push(new ProjectLocalSelectGalleryPage(m_controller->project(), i));
}

void ProjectLocalSelectPage::remarkTile(int i)
{
    if (m_controller && i < m_controller->photoList().size())
        PhotoRemarkDialog::open(
            new PhotoRemarkDialog(m_controller->photoList().at(i), m_project, m_controller, nullptr, grid()));
}

// Redraws everything from the controller and keeps no state of its own. With an allowance of 20
// and 23 picked, the first line shows 20 and the extra line shows 3. With 20 picked the extra line
// is hidden, and an allowance of 0 hides both lines.
void ProjectLocalSelectPage::refresh()
{
    if (!m_controller)
        return;
    const qint64 basic = m_controller->basicNum();
    const qint64 picked = m_controller->selectCount();
    m_basic->setVisible(basic > 0);
    m_basic->set(QStringLiteral("可选 %1 张").arg(basic), QString(), QString());
    countButton()->setCount(picked);
    m_extra->setVisible(basic > 0 && picked > basic);
    m_extra->set(QStringLiteral("加片"), QStringLiteral(" %1 ").arg(picked - basic), QStringLiteral("张"));
    const bool submitted = m_controller->isSubmitted();
    actionButton()->setText(submitted ? QStringLiteral("选片已提交") : QStringLiteral("提交选片"));
    // Needs one pick at least, and stays off once the selection is submitted.
    actionButton()->setEnabled(picked >= 1 && !submitted);

    QList<PickPhotoGrid::Tile> tiles;
    tiles.reserve(m_controller->photoList().size());
    for (const PhotoDraft &d : m_controller->photoList()) {
        // The 1000 passed in is the 1000 divided out, which leaves a ratio for the masonry layout;
        // change both together.
        const qreal ratio = CommonUtil::getPhotoHeight(d.url, 1000) / 1000;
        tiles << PickPhotoGrid::Tile{QString::number(d.id), CommonUtil::scaleImage(d.url, PickPhotoGrid::kThumbWidth),
                                     ratio, d.status == 1, d.isRecommend > 0 ? QStringLiteral("推荐") : QString()};
    }
    grid()->setTiles(std::move(tiles));
}

qint64 ProjectLocalSelectPage::pickedCount() const
{
    return m_controller ? m_controller->selectCount() : -1;
}

// Uses the controller unchecked: openPicks() calls this only after pickedCount() came back above
// zero, which rules out a missing one.
QWidget *ProjectLocalSelectPage::picksPage()
{
    return new ProjectLocalSelectedGalleryPage(m_controller->project());
}

PickPage::LeaveQuestion ProjectLocalSelectPage::leaveQuestion() const
{
    // Asks only while a controller exists and the picks are not submitted; otherwise the page
    // closes without a question.
    return {m_controller && !m_controller->isSubmitted(), QStringLiteral("选片尚未提交，确定退出选片吗？")};
}

void ProjectLocalSelectPage::openSubmit()
{
    if (!m_controller)
        return;
    auto *dialog =
        new PickConfirmDialog(QStringLiteral("是否确认提交选片？"),
                              PickConfirmDialog::submitLines(m_controller->basicNum(), m_controller->selectCount()),
                              QStringLiteral("确认提交"));
    connect(dialog, &PickConfirmDialog::confirmed, this, [this, dialog] { runSubmit(dialog); });
    CommonDialog::open(dialog);
}

// Submits while the dialog stays open, so a failed submit leaves it there for another try. The
// dialog is held by a QPointer because it may be closed and deleted during the wait.
QCoro::Task<> ProjectLocalSelectPage::runSubmit(QPointer<QWidget> dialog)
{
    if (!m_controller || !dialog)
        co_return;
    QPointer self(this);
    const bool ok = co_await m_controller->submit(dialog);
    // After the wait, success is announced only if page and dialog both still exist and the dialog
    // is still shown.
    if (!self || !ok || !dialog || !Controller::isShown(dialog))
        co_return;
    ViewUtil::showInfoBar(this, {.title = QStringLiteral("提交成功"), .severity = ViewUtil::Severity::Success});
    CommonDialog::closeOf(dialog);
}
