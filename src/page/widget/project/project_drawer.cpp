/*
 * Shows a project's details and pickers in one scrolling column and turns clicks into actions on
 * the page's controller. The constructor sets up the lasting parts, a scroll area and one flyout
 * menu, and rebuild() creates the whole content anew, at the start and on each change the
 * controller signals. Widgets inside the content are therefore short-lived, and nothing outside it
 * may rely on them. The controller is held by a QPointer, so setChief(), removeUser() and
 * showLogs() test it again when they run.
 */
#include "page/widget/project/project_drawer.h"

#include "controller/project/project_detail_controller.h"
#include "page/widget/custom/badge.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/elided_label.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_log_dialog.h"
#include "page/widget/project/project_plan_dialog.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kAvatar = 24;

QWidget *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1").arg(Theme::css(Theme::divider)));
    return line;
}

QPushButton *fullWidthButton(const QString &text, const QString &name)
{
    auto *b = new PlainButton(text);
    b->setObjectName(name);
    b->setFont(Theme::font(13));
    b->setFixedHeight(26);
    b->setMinimumHeight(26);
    return b;
}

// The menu button of one picker row: a "more" mark with a wash under the pointer.
IconButton *hoverBtn(QWidget *parent)
{
    auto *b = new IconButton(KitGlyphs::more(), 14, parent);
    b->setObjectName(QStringLiteral("userMenuButton"));
    b->setFixedSize(26, 20);
    // White at alpha 0x1A, which is 26 of 255 or about a tenth, so the wash only lightens what is
    // beneath.
    b->setHoverFill(QColor(255, 255, 255, 0x1A));
    return b;
}

} // namespace

ProjectDrawer::ProjectDrawer(ProjectDetailController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_flyout(new MenuFlyout(this))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("projectDrawer"));
    m_flyout->setBarrierColor(Flyout::kMenuBarrier);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll);
    // A null controller is allowed: nothing is connected, and rebuild() then leaves an empty
    // column.
    if (m_controller)
        connect(m_controller, &Controller::changed, this, &ProjectDrawer::rebuild);
    rebuild();
}

// Builds a row with the name on the left and the value on the right, held apart by the stretch.
// The row has no parent yet; it gets one when the caller adds it to a layout.
QWidget *ProjectDrawer::buildContentItem(const QString &name, const QString &value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(Theme::label(name, {.px = 12, .color = Theme::textMuted}, row));
    layout->addStretch(1);
    QLabel *v = Theme::label(value, {.px = 12, .align = Qt::AlignRight | Qt::AlignVCenter}, row);
    v->setObjectName(QStringLiteral("value"));
    // Lets a value such as the password be selected and copied.
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(v);
    row->setAccessibleName(name);
    return row;
}

QWidget *ProjectDrawer::buildContentItemWithAction(const QString &name, const QString &action,
                                                   std::function<void()> onTap, const QString &objectName)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(Theme::label(name, {.px = 12, .color = Theme::textMuted}, row));
    layout->addStretch(1);
    auto *link = new TextButton(action, TextButton::Tone::Accent, row);
    link->setObjectName(objectName);
    link->setUnderline(TextButton::Underline::Always);
    link->setPixelSize(12);
    // The row is the context object, so the connection and the stored callback go away with the
    // row at the next rebuild.
    connect(link, &QAbstractButton::clicked, row, [onTap = std::move(onTap)] { onTap(); });
    layout->addWidget(link);
    row->setAccessibleName(name);
    return row;
}

void ProjectDrawer::rebuild()
{
    // Read before setWidget(), which deletes the old content and sets the scroll bar back to 0.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("drawerContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(6);
    if (!m_controller) {
        m_scroll->setWidget(content);
        return;
    }
    // The reference points into the controller and is used only while building. The callbacks
    // below capture the drawer instead, and so read the project as it is when clicked.
    const Project &p = m_controller->project();
    QPointer<ProjectDrawer> self(this);

    column->addWidget(buildContentItemWithAction(
        QStringLiteral("档期计划"), m_controller->plan() ? QStringLiteral("已绑定") : QStringLiteral("去绑定"),
        [self] {
            if (self)
                self->planTapped();
        },
        QStringLiteral("planLink")));
    // Drafts and finals are shown as one sum: 120 drafts and 30 finals give 150.
    column->addWidget(
        buildContentItem(QStringLiteral("照片数"), QString::number(p.draftPhotoCount + p.finalPhotoCount)));
    column->addWidget(buildContentItem(QStringLiteral("大小"), CommonUtil::getStorageSize(p.size)));
    column->addWidget(buildContentItemWithAction(
        QStringLiteral("项目日志"), QStringLiteral("查看"),
        [self] {
            if (self)
                self->showLogs();
        },
        QStringLiteral("logLink")));

    // A missing password and an empty one are treated alike. The divider is drawn once if either
    // row follows, so a project with a limit of 5 and no password gets the divider and the limit
    // row alone.
    const QString password = p.password.value_or(QString());
    if (!password.isEmpty() || p.limit) {
        column->addWidget(divider());
        if (!password.isEmpty())
            column->addWidget(buildContentItem(QStringLiteral("选片密码"), password));
        if (p.limit)
            column->addWidget(buildContentItem(QStringLiteral("最大选片人数"), QString::number(*p.limit)));
    }
    // Status 1 shows neither part, status 2 the status text, and status 3 or more the text and the
    // reset button. That is the same point from which setChief() and removeUser() refuse changes.
    if (p.status > 1) {
        column->addWidget(divider());
        column->addWidget(buildContentItem(QStringLiteral("当前状态"), Project::statusTextOf(p.status)));
    }
    if (p.status > 2) {
        auto *reset = fullWidthButton(QStringLiteral("重置为待选片"), QStringLiteral("resetButton"));
        reset->setToolTip(QStringLiteral("将项目状态重置为待选片，以便客户可重新提交选片"));
        // The drawer is the context object, so capturing this is enough here. The task returned by
        // the action is dropped and runs on by itself.
        connect(reset, &QPushButton::clicked, this, [this] { resetProjectStatus(); });
        column->addWidget(reset);
    }

    column->addWidget(divider());
    column->addWidget(Theme::label(QStringLiteral("快捷操作"), {.px = 12, .color = Theme::textMuted}, content));
    auto *recommend = fullWidthButton(QStringLiteral("快捷推荐"), QStringLiteral("fastRecommendButton"));
    connect(recommend, &QPushButton::clicked, this, [this] { fastRecommend(); });
    column->addWidget(recommend);
    auto *remove = fullWidthButton(QStringLiteral("快捷删片"), QStringLiteral("fastRemoveButton"));
    connect(remove, &QPushButton::clicked, this, [this] { fastRemove(); });
    column->addWidget(remove);

    // Without pickers the whole section is left out, its divider and heading included.
    if (!m_controller->selectUsers().isEmpty()) {
        column->addWidget(divider());
        // The heading reuses the name and value row with an empty value; the count is part of the
        // name.
        column->addWidget(
            buildContentItem(QStringLiteral("选片人（%1）").arg(m_controller->selectUsers().size()), QString()));
        column->addWidget(buildSelectUsersBox());
    }
    column->addStretch(1);
    m_scroll->setWidget(content);
    // The scroll bar limits the value to its range, so a position of 400 becomes 250 if the new
    // content scrolls only that far.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// Builds one fixed-height row per picker, with avatar, name, optional alias and menu button. The
// caller places the box in the content, so it is replaced along with it.
QWidget *ProjectDrawer::buildSelectUsersBox()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("selectUsersBox"));
    // A plain frame paints its Window colour only with auto-fill on, so the flag and the palette
    // entry are both needed.
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, Theme::windowBg);
    box->setPalette(pal);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    QPointer<ProjectDrawer> self(this);
    for (const UserProject &u : m_controller->selectUsers()) {
        auto *row = new QWidget(box);
        row->setObjectName(QStringLiteral("pickerRow"));
        row->setFixedHeight(32);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto *avatar = new NetworkImage(row);
        avatar->setFixedSize(kAvatar, kAvatar);
        // Half of the 24 pixel side is 12, which rounds the avatar to a full circle.
        avatar->setRadius(kAvatar / 2.0);
        avatar->setPlaceholder(Theme::surfaceRaised);
        avatar->setSource(u.user.avatar);
        layout->addWidget(avatar);
        // Cut with an ellipsis (whole under the pointer) rather than pushing
        // the menu button out of the row: a plain label's minimum is its text.
        auto *name = new ElidedLabel(u.user.nickname, {.px = 12, .color = Theme::textSecondary}, row);
        name->setObjectName(QStringLiteral("pickerName"));
        // Maximum makes the size hint the upper limit: a long name can shrink, and a short one
        // does not spread, so the alias follows right after it.
        name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        layout->addWidget(name);
        if (u.alias && !u.alias->isEmpty()) {
            QLabel *alias = Theme::label(*u.alias, {.px = 8, .color = Theme::textSecondary}, row);
            alias->setObjectName(QStringLiteral("pickerAlias"));
            // The single arg() fills both %1 marks, so text and border share one colour, which
            // takes the place of the one the label was created with.
            alias->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 2px; padding: 0 2px;")
                                     .arg(Theme::css(Theme::textMuted)));
            alias->setFixedHeight(14);
            layout->addWidget(alias, 0, Qt::AlignVCenter);
        }
        layout->addStretch(1);
        auto *more = hoverBtn(row);
        // The picker is captured by value, because the loop's reference does not last until the
        // click. The button is the sender and so still exists then; the global cursor position is
        // mapped into its coordinates to open the menu under the pointer.
        connect(more, &QAbstractButton::clicked, this, [self, more, u] {
            if (self)
                self->openUserMenu(more, more->mapFromGlobal(QCursor::pos()), u);
        });
        layout->addWidget(more);
        // The badge is placed by hand, outside the layout. From y = 20 with a height of 12 it ends
        // at 32, the row's bottom edge, and being created last it is drawn over the lower part of
        // the avatar.
        if (u.chief()) {
            auto *chief = new Badge(row);
            chief->setObjectName(QStringLiteral("chiefBadge"));
            chief->setText(QStringLiteral("主选人"));
            chief->setColors(Theme::accent, Theme::onAccent);
            chief->setFont(Theme::font(8));
            chief->setFixedSize(32, 12);
            chief->move(0, 20);
        }
        column->addWidget(row);
    }
    return box;
}

// One flyout serves all rows, so its entries are set anew for each opening. They hold their own
// copy of the picker and a guarded pointer to the drawer, and so do not depend on the row that
// opened the menu.
void ProjectDrawer::openUserMenu(QWidget *anchor, const QPoint &pos, const UserProject &user)
{
    QPointer<ProjectDrawer> self(this);
    m_flyout->setEntries({
        MenuEntry::item(QStringLiteral("设为主选人"),
                        [self, user] {
                            if (self)
                                self->setChief(user);
                        }),
        MenuEntry::item(QStringLiteral("移除选片人"),
                        [self, user] {
                            if (self)
                                self->removeUser(user);
                        }),
    });
    m_flyout->showAtPoint(anchor, pos);
}

void ProjectDrawer::setChief(const UserProject &user)
{
    if (!m_controller)
        return;
    // Checked when the entry is chosen, not when the menu is built: the entry is offered at any
    // status, and from 3 on it brings up the info bar instead of reaching the controller.
    if (m_controller->project().status >= 3) {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("选片已完成，不能修改")});
        return;
    }
    m_controller->setChief(user);
}

void ProjectDrawer::removeUser(const UserProject &user)
{
    if (!m_controller)
        return;
    // The same threshold as in setChief(), so the chief and the set of pickers become fixed
    // together.
    if (m_controller->project().status >= 3) {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("选片已完成，不能移除")});
        return;
    }
    m_controller->removeUser(user);
}

// The project id is read at the click; with the controller gone, nothing opens.
void ProjectDrawer::showLogs()
{
    if (m_controller)
        ProjectLogDialog::open(m_controller->project().id);
}
