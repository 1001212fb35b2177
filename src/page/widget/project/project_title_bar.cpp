/*
 * Lays out the project page's title bar and runs its actions. The controller's changed signal
 * leads to refresh(), which copies the title, cover, lock state and slider position into the
 * widgets; button clicks and slider moves go the other way, as calls on the controller. Renaming,
 * unlocking and picking are coroutines that wait for a dialog or a page, and the bar or its
 * controller may be destroyed during the wait. QPointers tell them whether both still exist when
 * they resume.
 */
#include "page/widget/project/project_title_bar.h"

#include "controller/project/project_detail_controller.h"
#include "controller/project/project_setting_controller.h"
#include "iconfont/icon_font.h"
#include "page/pick/local_select_opener.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/title_bar_parts.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/content_dialog.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/slider.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/project/project_icons.h"
#include "page/widget/project/project_qrcode_dialog.h"
#include "page/widget/project/project_text_box.h"
#include "platform/clock.h"
#include "utils/common_util.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The bar's actions: an icon and a text, plain on the raised surface or
// filled with the accent.
class ActionButton final : public QAbstractButton
{
public:
    ActionButton(KitIcon icon, const QString &text, bool filled, QSize size, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
        , m_filled(filled)
    {
        setText(text);
        setFont(Theme::font(13, QFont::DemiBold));
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        // Asks Qt for a repaint when the pointer enters or leaves, which keeps the underMouse()
        // fill in paintEvent() up to date.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        constexpr int kIcon = 14;
        constexpr int kGap = 6;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The plain button is a thin white veil whose alpha rises from 0x0F at rest to 0x1F under
        // the pointer and 0x29 when pressed. The filled one lightens under the pointer and darkens
        // when pressed. Pressed is tested first, since a pressed button is normally under the
        // pointer too.
        QColor fill = m_filled ? Theme::accent : QColor(255, 255, 255, 0x0F);
        if (isDown())
            fill = m_filled ? fill.darker(120) : QColor(255, 255, 255, 0x29);
        else if (underMouse())
            fill = m_filled ? fill.lighter(112) : QColor(255, 255, 255, 0x1F);
        p.setPen(m_filled ? QPen(Qt::NoPen) : QPen(QColor(255, 255, 255, 0x12), 1));
        p.setBrush(fill);
        // A one-pixel pen is centred on its path, so the half-pixel inset puts the border on whole
        // pixels and keeps it inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kRadius, Theme::kRadius);
        const QColor ink = m_filled ? Theme::onAccent : Theme::textPrimary;
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // Icon, gap and text are centred as one group. With a width of 110 and a text 52 wide,
        // left is (110 - 14 - 6 - 52) / 2 = 19, so the icon starts at 19 and the text at 39.
        const qreal left = (width() - kIcon - kGap - textWidth) / 2.0;
        m_icon.paint(p, QRectF(left, (height() - kIcon) / 2.0, kIcon, kIcon), ink);
        p.setPen(ink);
        p.setFont(font());
        p.drawText(QRectF(left + kIcon + kGap, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    KitIcon m_icon;
    bool m_filled;
};

} // namespace

// Builds the row from left to right, then the slider, and fills them from the controller at the
// end. A null controller is accepted: the widgets are made, but nothing is connected to it and
// refresh() returns at once.
ProjectTitleBar::ProjectTitleBar(qint64 projectId, ProjectDetailController *controller, QWidget *parent)
    : QWidget(parent)
    , m_projectId(projectId)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("projectTitleBar"));
    // The click handlers drop the returned task. A QCoro task starts when it is called and runs on
    // by itself, so nothing has to keep it.
    const TitleBarParts::Start start = TitleBarParts::buildStart(this, [this] { leave(); });
    QHBoxLayout *row = start.row;
    m_cover = start.cover;

    QHBoxLayout *titleRow =
        TitleBarParts::addTitleGroup(row, this, QStringLiteral("编辑项目名称"), [this] { rename(); });
    QWidget *titleGroup = titleRow->parentWidget();
    titleRow->setSpacing(4);
    m_title = Theme::label(QString(), {}, titleGroup);
    titleRow->addWidget(m_title);
    titleRow->addWidget(new IconFont(IconNames::bianjisekuai, 14, QStringLiteral("#FFFFFF"), titleGroup));

    // The stretch of 1 gives this widget the spare width, which pushes what follows to the right
    // end of the bar.
    row->addWidget(new MyMoveWindow(this), 1);

    auto *refreshButton = new IconButton(ProjectIcons::refresh(), 16, this);
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    refreshButton->setToolTip(QStringLiteral("刷新"));
    refreshButton->setFixedSize(34, 30);
    refreshButton->setFocusPolicy(Qt::NoFocus);
    connect(refreshButton, &IconButton::clicked, this, [this] {
        if (m_controller)
            m_controller->refreshData();
    });
    row->addSpacing(10);
    row->addWidget(refreshButton);

    // The unlock button brings its own gap, so none is left while it is hidden.
    m_unlockSlot = new QWidget(this);
    auto *unlockRow = new QHBoxLayout(m_unlockSlot);
    unlockRow->setContentsMargins(20, 0, 0, 0);
    auto *unlock = new ActionButton(ProjectGlyphs::unlock(), QStringLiteral("解锁"), false, {80, 30}, m_unlockSlot);
    unlock->setObjectName(QStringLiteral("unlockButton"));
    unlock->setToolTip(QStringLiteral("解锁项目"));
    // The local button is also called unlock and hides the method of that name, hence the explicit
    // this->.
    connect(unlock, &QAbstractButton::clicked, this, [this] { this->unlock(); });
    m_unlock = unlock;
    unlockRow->addWidget(unlock);
    row->addWidget(m_unlockSlot);

    auto *pickButton = new ActionButton(ProjectGlyphs::picking(), QStringLiteral("本地选片"), false, {110, 32}, this);
    pickButton->setObjectName(QStringLiteral("localSelectButton"));
    connect(pickButton, &QAbstractButton::clicked, this, [this] { pickAtDesk(); });
    m_pick = pickButton;
    row->addSpacing(20);
    row->addWidget(pickButton);

    auto *shareButton = new ActionButton(ProjectGlyphs::qrCode(), QStringLiteral("分享选片"), true, {110, 30}, this);
    shareButton->setObjectName(QStringLiteral("shareButton"));
    connect(shareButton, &QAbstractButton::clicked, this, [this] { share(); });
    m_share = shareButton;
    row->addSpacing(20);
    row->addWidget(shareButton);
    row->addSpacing(20);
    row->addWidget(new WindowButtons(false, this));

    // A value the controller already holds is not sent again. The comparison reads the position at
    // the time of the move, not the one from when the slider was made.
    m_slider = TitleBarParts::makeColumnSlider(this, kSliderWidth, [this](int value) {
        if (m_controller && value != m_controller->position())
            m_controller->changeSliderPosition(value);
    });

    if (m_controller)
        connect(m_controller, &Controller::changed, this, &ProjectTitleBar::refresh);
    // Fills the bar with what the controller holds now, without waiting for its next changed
    // signal.
    refresh();
}

// Runs once from the constructor and then on each changed signal, so it sets the full state every
// time and must not depend on what was shown before.
void ProjectTitleBar::refresh()
{
    if (!m_controller)
        return;
    const Project &project = m_controller->project();
    m_title->setText(project.title);
    TitleBarParts::showCover(m_cover, project.cover);
    // Nothing is shared or laid out for a project whose record is not in yet.
    const bool shown = m_controller->hasRecord();
    // Visibility is set on the slot, not on the button, so the 20-pixel margin disappears with it.
    // A statusLocked of 0 or less counts as not locked.
    m_unlockSlot->setVisible(shown && project.statusLocked > 0);
    m_pick->setVisible(shown);
    m_share->setVisible(shown);
    // The comparison relies on the order of the pane numbers: the slider shows for the panes
    // numbered below Settings and hides for Settings and whatever is numbered after it.
    m_slider->setVisible(shown && m_controller->index() < ProjectDetailController::Settings);
    if (m_slider->value() != m_controller->position()) {
        // The value comes from the controller here, so the slider's signals are held back;
        // otherwise the update would run the handler meant for the user's own moves.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(m_controller->position());
    }
}

void ProjectTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The slider is not added to the row here, so its place is worked out again whenever the bar's
    // size changes.
    TitleBarParts::centreSlider(this, m_slider, kSliderWidth);
}

// Hands back the helper's task directly, so this method is no coroutine itself. The unsaved state
// is read once, at the call; with no controller it counts as unchanged.
QCoro::Task<> ProjectTitleBar::leave()
{
    return TitleBarParts::leave(this, m_controller && m_controller->isSettingChanged(),
                                QStringLiteral("你修改了项目设置尚未保存"));
}

// The controller holds the text being edited: each keystroke is written to it, and confirming
// sends what it holds. The dialog stays open while the update runs and closes when it succeeds, so
// after a failure the user can try again. The task ends when the dialog's route does.
QCoro::Task<> ProjectTitleBar::rename()
{
    QPointer<ProjectTitleBar> self(this);
    if (!m_controller)
        co_return;
    // The dialog's handlers capture this weak pointer and not the bar, so they don't touch the bar
    // and can tell when the controller has gone.
    QPointer<ProjectDetailController> controller = m_controller;
    auto *dialog = new ContentDialog;
    dialog->setObjectName(QStringLiteral("renameDialog"));
    dialog->setTitle(QStringLiteral("编辑项目名称"), 20);
    dialog->setMaxSize(QSize(368, 300));
    QLineEdit *edit = ProjectTextBox::make(QStringLiteral("输入项目名称"), 20);
    edit->setText(controller->titleText());
    edit->setObjectName(QStringLiteral("titleEdit"));
    // textEdited reports the user's typing but not setText(), so filling the box in code is not
    // written back as an edit.
    connect(edit, &QLineEdit::textEdited, dialog, [controller](const QString &text) {
        if (controller)
            controller->setTitleText(text);
    });
    dialog->setBody(edit);
    auto *cancel = new PlainButton(QStringLiteral("取消"));
    auto *ok = new FilledButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("confirmButton"));
    ok->setFont(Theme::font(14, QFont::Medium));
    dialog->addAction(cancel);
    dialog->addAction(ok);
    Navigator *nav = Navigator::root();
    if (!nav)
        co_return;
    const RouteHandle route = nav->showDialog(new MyDragToMoveArea(dialog));
    edit->setFocus();
    connect(cancel, &QPushButton::clicked, dialog, [route] {
        if (Navigator::root())
            Navigator::root()->remove(route.route());
    });
    QPointer<ContentDialog> shown(dialog);
    connect(ok, &QPushButton::clicked, dialog, [controller, route, shown] {
        if (!controller)
            return;
        // Trimming is for this test alone: a title of three spaces is refused, while one with
        // spaces at its ends passes and stays in the controller as typed.
        if (controller->titleText().trimmed().isEmpty()) {
            ViewUtil::showInfoBar(shown, {.title = QStringLiteral("请填写项目名称")});
            return;
        }
        // The coroutine takes its pointers as parameters because those are copied into its frame.
        // Captures would live in the temporary lambda, which is destroyed at the end of this
        // statement while the update may still be waiting.
        [](QPointer<ProjectDetailController> c, RouteHandle r) -> QCoro::Task<> {
            const bool renamed = co_await c->updateProjectTitle();
            // The dialog can be cancelled during the update, so the route is removed only if it is
            // still open.
            if (renamed && r.isOpen() && Navigator::root())
                Navigator::root()->remove(r.route());
        }(controller, route);
    });
    co_await route.result();
}

QCoro::Task<> ProjectTitleBar::unlock()
{
    QPointer<ProjectTitleBar> self(this);
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("锁定原因：因客户截图达到2次");
    const bool confirmed = co_await ViewUtil::confirm(this, QStringLiteral("确定解除锁定吗？"), options);
    // self has to be tested first: if the bar was destroyed while the question was open, reading
    // m_controller would touch freed memory.
    if (!self || !confirmed || !m_controller)
        co_return;
    co_await m_controller->unlock();
}

QCoro::Task<> ProjectTitleBar::pickAtDesk()
{
    QPointer<ProjectTitleBar> self(this);
    if (!m_controller)
        co_return;
    QPointer<ProjectDetailController> controller = m_controller;
    const RouteHandle page = openProjectLocalSelect(this, controller->project());
    // Without a route no page was opened, so there is nothing to wait for and no reload.
    if (!page.route())
        co_return;
    co_await page.result();
    // Once the page has gone, whatever was picked there.
    co_await Clock::instance().sleep(kRefreshAfterPicking);
    // Both waits are over by now, and the project page may have been left in the meantime. A
    // controller that still exists but is closed is not reloaded either.
    if (self && controller && !controller->isClosed())
        controller->refreshData();
}

void ProjectTitleBar::openShareDialog()
{
    ProjectQrcodeDialog::open(m_projectId, m_controller);
}
