/*
 * Title bar of the portfolio page, plus the dialog that edits the portfolio's name and
 * description. Two controllers stand behind it: the detail controller gives the title, cover,
 * column slider and the unsaved state, while the settings controller, handed in later, does the
 * saving. The detail controller's changed signal redraws the bar. The dialog writes its texts into
 * the detail controller as they are typed, and confirming asks that controller to save them.
 */
#include "page/widget/portfolio/portfolio_title_bar.h"

#include "controller/portfolio/portfolio_detail_controller.h"
#include "controller/portfolio/portfolio_setting_controller.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/common/title_bar_parts.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/content_dialog.h"
#include "page/widget/custom/multi_line_text_box.h"
#include "page/widget/custom/slider.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_text_box.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

PortfolioTitleBar::PortfolioTitleBar(PortfolioDetailController *controller, HomeController *home, QWidget *parent)
    : ItemTitleBar(QStringLiteral("portfolioTitleBar"),
                   {.onLeave = QStringLiteral("你修改了作品设置尚未保存"),
                    .onShare = QStringLiteral("当前项目设置尚未保存，是否继续分享？")},
                   home, parent)
    , m_controller(controller)
{
    // The dialog's task is dropped here; it runs on by itself until the dialog closes.
    QHBoxLayout *titleRow = TitleBarParts::addTitleGroup(row(), this, QStringLiteral("编辑作品"),
                                                         [this] { openUpdateInfoDialog(m_controller); });
    titleRow->addWidget(makeTitle(titleRow->parentWidget()));

    auto *shareButton = new FilledButton(QStringLiteral("分享"), this);
    shareButton->setFont(Theme::font(13, QFont::DemiBold));
    addShareButton(shareButton, 20);
    addWindowButtons();

    m_slider = TitleBarParts::makeColumnSlider(this, kSliderWidth, [this](int value) {
        // Skips a value the controller already has, so no needless change is sent.
        if (m_controller && value != m_controller->sliderPosition())
            m_controller->changeSliderPosition(value);
    });

    if (m_controller)
        connect(m_controller, &Controller::changed, this, &PortfolioTitleBar::refresh);
    refresh();
}

void PortfolioTitleBar::refresh()
{
    if (!m_controller)
        return;
    const Portfolio &p = m_controller->portfolio();
    showItem(p.title, p.cover);
    if (m_slider->value() != m_controller->sliderPosition()) {
        // Without the blocker, setValue() would emit the slider's change signal and could feed the
        // controller's own value back to it.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(m_controller->sliderPosition());
    }
}

void PortfolioTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    TitleBarParts::centreSlider(this, m_slider, kSliderWidth);
}

void PortfolioTitleBar::setSettings(PortfolioSettingController *settings)
{
    // Stays null until this is called, which saveSettings() has to allow for.
    m_settings = settings;
}

bool PortfolioTitleBar::hasUnsavedSettings() const
{
    // Asks the detail controller, so it can answer even when no settings controller has been
    // handed over.
    return m_controller && m_controller->isSettingChanged();
}

QCoro::Task<bool> PortfolioTitleBar::saveSettings()
{
    const QPointer<PortfolioSettingController> settings = m_settings;
    // With no settings controller nothing can be saved, and false reports that to the caller.
    if (!settings)
        co_return false;
    co_return co_await settings->saveSetting();
}

void PortfolioTitleBar::openShare(const HomeController *home)
{
    if (m_controller)
        ItemQrCodeDialog::open(ShareKinds::portfolio(), m_controller->portfolio(), home);
}

QCoro::Task<> openUpdateInfoDialog(QPointer<PortfolioDetailController> controller)
{
    // Needs something to edit and a root navigator to show the dialog in; otherwise it ends
    // without showing anything.
    if (!controller || !Navigator::root())
        co_return;
    auto *dialog = new ContentDialog;
    dialog->setObjectName(QStringLiteral("updateInfoDialog"));
    dialog->setTitle(QStringLiteral("编辑作品"), 20);
    dialog->setMaxSize(QSize(368, 600));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLineEdit *title = ProjectTextBox::make(QStringLiteral("输入作品名称"), 20);
    // Filled before the signal is connected, so the initial text is not written back as an edit.
    // The description below follows the same order.
    title->setText(controller->titleText());
    title->setObjectName(QStringLiteral("titleEdit"));
    // The dialog is the context object, so the connection ends with it; the weak pointer covers a
    // controller that goes first.
    QObject::connect(title, &QLineEdit::textChanged, dialog, [controller](const QString &text) {
        if (controller)
            controller->setTitleText(text);
    });
    auto *desc = new MultiLineTextBox(300, 4, 1000);
    desc->setObjectName(QStringLiteral("descEdit"));
    desc->setPlaceholderText(QStringLiteral("作品简介，300字以内"));
    desc->setText(controller->descText());
    QObject::connect(desc, &QPlainTextEdit::textChanged, dialog, [controller, desc] {
        if (controller)
            controller->setDescText(desc->text());
    });
    column->addWidget(title);
    column->addWidget(desc);
    dialog->setBody(body);
    auto *cancel = new PlainButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *ok = new FilledButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("confirmButton"));
    dialog->addAction(cancel);
    dialog->addAction(ok);
    // Shown before the buttons are connected, because both handlers capture the route returned
    // here.
    const RouteHandle route = Navigator::root()->showDialog(new MyDragToMoveArea(dialog));
    title->setFocus();
    QObject::connect(cancel, &QPushButton::clicked, dialog, [route] {
        // Looked up through the route at click time instead of being stored, and skipped when no
        // navigator is found.
        if (Navigator *nav = Navigator::of(route))
            nav->remove(route.route());
    });
    QObject::connect(ok, &QPushButton::clicked, dialog, [controller, route] {
        if (!controller)
            return;
        // The values come in as parameters, not captures: a coroutine copies its parameters into
        // its own frame, whereas captures would die with this temporary lambda at the first wait.
        [](QPointer<PortfolioDetailController> c, RouteHandle r) -> QCoro::Task<> {
            const bool saved = co_await c->updatePortfolio();
            // A failed save leaves the dialog open with its texts. The route is tested again since
            // the dialog may have been closed during the wait.
            if (saved && r.isOpen())
                if (Navigator *nav = Navigator::of(r))
                    nav->remove(r.route());
        }(controller, route);
    });
    // Holds the task open until the dialog closes, so a caller that awaits it continues only then.
    co_await route.result();
}
