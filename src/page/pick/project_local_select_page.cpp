#include "page/pick/project_local_select_page.h"

#include "controller/controller_registry.h"
#include "controller/pick/project_local_select_controller.h"
#include "page/pick/pick_galleries.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/pick/photo_remark_dialog.h"
#include "page/widget/pick/pick_confirm_dialog.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "page/widget/pick/pick_title_parts.h"
#include "utils/common_util.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ProjectLocalSelectPage::ProjectLocalSelectPage(Project project, QWidget *parent)
    : QWidget(parent)
    , m_project(std::move(project))
{
    setObjectName(QStringLiteral("projectLocalSelectPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::windowBg);
    setPalette(pal);
    m_controller = ControllerRegistry::instance().put(std::make_unique<ProjectLocalSelectController>(m_project),
                                                      idTag(m_project.id));
    m_controller->setContext(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pickTitleBar"));
    bar->setFixedHeight(kTitleHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 0, 0);
    row->setSpacing(0);
    m_title = Theme::label(QStringLiteral("本地选片/") + m_project.title, {.px = 15, .weight = QFont::Medium}, bar);
    m_title->setObjectName(QStringLiteral("pickTitle"));
    row->addWidget(m_title);
    row->addWidget(new MyMoveWindow(bar), 1);
    m_basic = new PickCountLine(bar);
    row->addWidget(m_basic);
    row->addSpacing(16);
    m_count = new PickCountButton(bar);
    connect(m_count, &QAbstractButton::clicked, this, &ProjectLocalSelectPage::openPicks);
    row->addWidget(m_count);
    row->addSpacing(16);
    m_extra = new PickCountLine(bar);
    row->addWidget(m_extra);
    row->addSpacing(20);
    auto *submit = new FilledButton(QStringLiteral("提交选片"), bar);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setFixedSize(110, 30);
    connect(submit, &QAbstractButton::clicked, this, &ProjectLocalSelectPage::openSubmit);
    m_submit = submit;
    row->addWidget(submit);
    row->addSpacing(20);
    m_close = new PickCloseButton(bar);
    connect(m_close, &QAbstractButton::clicked, this, [this] { requestClose(); });
    row->addWidget(m_close);
    column->addWidget(bar);

    m_grid = new PickPhotoGrid(PickPhotoGrid::Layout::Masonry, this);
    m_grid->setRemarkOffered((m_project.tags && !m_project.tags->isEmpty()) || m_project.statusRemark > 0);
    column->addWidget(m_grid, 1);
    connect(m_grid, &PickPhotoGrid::tapped, this, [this](int i) {
        if (m_controller && i < m_controller->photoList().size())
            m_controller->check(m_grid, m_controller->photoList().at(i));
    });
    connect(m_grid, &PickPhotoGrid::doubleTapped, this, [this](int i) {
        if (m_controller)
            Navigator::root()->push(new ProjectLocalSelectGalleryPage(m_controller->project(), i));
    });
    connect(m_grid, &PickPhotoGrid::remarkRequested, this, [this](int i) {
        if (m_controller && i < m_controller->photoList().size())
            PhotoRemarkDialog::open(
                new PhotoRemarkDialog(m_controller->photoList().at(i), m_project, m_controller, nullptr, m_grid));
    });
    connect(m_grid, &PickPhotoGrid::reachedEnd, this, [this] {
        if (m_controller)
            m_controller->reachedEnd();
    });
    connect(m_controller, &Controller::changed, this, &ProjectLocalSelectPage::refresh);
    refresh();
}

ProjectLocalSelectPage::~ProjectLocalSelectPage()
{
    releaseController();
}

void ProjectLocalSelectPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!Controller::isShown(this))
        releaseController();
}

void ProjectLocalSelectPage::releaseController()
{
    auto &registry = ControllerRegistry::instance();
    const QString tag = idTag(m_project.id);
    if (m_controller && registry.find<ProjectLocalSelectController>(tag) == m_controller)
        registry.remove<ProjectLocalSelectController>(tag);
}

void ProjectLocalSelectPage::refresh()
{
    if (!m_controller)
        return;
    const qint64 basic = m_controller->basicNum();
    const qint64 picked = m_controller->selectCount();
    m_basic->setVisible(basic > 0);
    m_basic->set(QStringLiteral("可选 %1 张").arg(basic), QString(), QString());
    m_count->setCount(picked);
    m_extra->setVisible(basic > 0 && picked > basic);
    m_extra->set(QStringLiteral("加片"), QStringLiteral(" %1 ").arg(picked - basic), QStringLiteral("张"));
    const bool submitted = m_controller->isSubmitted();
    m_submit->setText(submitted ? QStringLiteral("选片已提交") : QStringLiteral("提交选片"));
    m_submit->setEnabled(picked >= 1 && !submitted);

    QList<PickPhotoGrid::Tile> tiles;
    tiles.reserve(m_controller->photoList().size());
    for (const PhotoDraft &d : m_controller->photoList()) {
        const qreal ratio = CommonUtil::getPhotoHeight(d.url, 1000) / 1000;
        tiles << PickPhotoGrid::Tile{QString::number(d.id), CommonUtil::scaleImage(d.url, PickPhotoGrid::kThumbWidth),
                                     ratio, d.status == 1, d.isRecommend > 0 ? QStringLiteral("推荐") : QString()};
    }
    m_grid->setTiles(std::move(tiles));
}

void ProjectLocalSelectPage::openPicks()
{
    if (!m_controller)
        return;
    if (m_controller->selectCount() == 0) {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("尚未选择任何照片")});
        return;
    }
    Navigator::root()->push(new ProjectLocalSelectedGalleryPage(m_controller->project()));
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

QCoro::Task<> ProjectLocalSelectPage::runSubmit(QPointer<QWidget> dialog)
{
    if (!m_controller || !dialog)
        co_return;
    QPointer self(this);
    const bool ok = co_await m_controller->submit(dialog);
    if (!self || !ok || !dialog || !Controller::isShown(dialog))
        co_return;
    ViewUtil::showInfoBar(this, {.title = QStringLiteral("提交成功"), .severity = ViewUtil::Severity::Success});
    CommonDialog::closeOf(dialog);
}

QCoro::Task<> ProjectLocalSelectPage::requestClose()
{
    QPointer self(this);
    if (m_controller && !m_controller->isSubmitted()) {
        const bool leave = co_await ViewUtil::confirm(this, QStringLiteral("确认退出选片吗？"),
                                                      {.content = QStringLiteral("选片尚未提交，确定退出选片吗？"),
                                                       .cancelText = QStringLiteral("继续选片"),
                                                       .confirmText = QStringLiteral("确认退出")});
        if (!self || !leave)
            co_return;
    }
    if (Navigator *nav = Navigator::of(this))
        nav->popRouteOf(this);
}
