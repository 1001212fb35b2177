// Sharing from the project page's title bar: the prompts before the share dialog.
#include "controller/project/project_detail_controller.h"
#include "controller/project/project_setting_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/title_bar_parts.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/project/project_qrcode_dialog.h"
#include "page/widget/project/project_title_bar.h"
#include "widget/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Both questions in share() answer with these numbers, but the meaning differs. For unsaved
// settings, First shares at once and Second saves before sharing; for the missing basic number,
// First opens the settings and Second shares.
enum Choice
{
    // Must stay 0: toInt() gives 0 for a result that holds no number, so a dialog shut without a
    // choice is read as Closed.
    Closed = 0,
    First = 1,
    Second = 2
};

using TitleBarParts::choiceButton;

// The lines of the question: centred, wrapped when long.
constexpr Theme::LabelStyle kQuestion{.wrap = true, .align = Qt::AlignCenter};

// "温馨提示" without a basic number: 1 "去设置", 2 "我已知道，继续分享", 0 closed.
QCoro::Task<int> askNoBasicNumber(qint64 basicNumber)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(12);
    column->addWidget(Theme::label(QStringLiteral("你可能还未进行选片设置"), kQuestion, body));
    QLabel *count = Theme::label(QString(), kQuestion, body);
    count->setTextFormat(Qt::RichText); // the number in the accent colour
    count->setText(QStringLiteral("当前基础可选张数：<span style=\"color:%1\">%2</span>张")
                       .arg(Theme::accent.name())
                       .arg(basicNumber));
    column->addWidget(count);
    auto *toSettings = new TextButton(QStringLiteral("去设置"), TextButton::Tone::Accent, body);
    toSettings->setObjectName(QStringLiteral("toSettingsLink"));
    toSettings->setKitIcon(KitGlyphs::chevron(KitGlyphs::Direction::Right), 10);
    // The number given to closeOf() is the dialog's result, which the co_await at the end of this
    // function reads.
    QObject::connect(toSettings, &QAbstractButton::clicked, body,
                     [toSettings] { CommonDialog::closeOf(toSettings, First); });
    column->addWidget(toSettings, 0, Qt::AlignHCenter);
    auto *goOn = choiceButton(new FilledButton(QStringLiteral("我已知道，继续分享")), body, Second, {130, 26});
    goOn->setObjectName(QStringLiteral("shareAnywayButton"));
    column->addWidget(goOn, 0, Qt::AlignHCenter);
    auto *dialog = new CommonDialog({.width = 280, .height = 340, .title = QStringLiteral("温馨提示")}, body);
    dialog->setObjectName(QStringLiteral("noBasicNumberDialog"));
    const RouteHandle route = CommonDialog::open(dialog);
    co_return (co_await route.result()).toInt();
}

} // namespace

// May be called after the bar is built. Until then m_settings is null, and choosing to save before
// sharing ends without a dialog.
void ProjectTitleBar::setSettings(ProjectSettingController *settings)
{
    m_settings = settings;
}

// Asks at most one question. Unsaved settings come first, and that branch returns by itself, so
// the basic number is checked only when nothing is unsaved.
QCoro::Task<> ProjectTitleBar::share()
{
    QPointer<ProjectTitleBar> self(this);
    if (!m_controller)
        co_return;
    if (m_controller->isSettingChanged()) {
        const int choice =
            co_await TitleBarParts::askShareUnsaved(QStringLiteral("当前项目设置尚未保存，是否继续分享？"));
        // The bar may be destroyed while the question is open, so self is tested before the member
        // is read.
        if (!self || !m_controller)
            co_return;
        if (choice == First) {
            openShareDialog();
        } else if (choice == Second) {
            const QPointer<ProjectSettingController> settings = m_settings;
            if (!settings)
                co_return;
            const bool saved = co_await settings->save(this);
            // Saving takes time too. The share dialog opens only if the save succeeded and the bar
            // still exists and is shown, so it can't pop up over another page.
            if (saved && self && Controller::isShown(self))
                openShareDialog();
        }
        co_return;
    }
    // A number that was never set is treated like 0: both lead to the question, while 30, for
    // example, opens the share dialog at once.
    const qint64 basic = m_controller->project().basicServiceNum.value_or(0);
    if (basic != 0) {
        openShareDialog();
        co_return;
    }
    const int choice = co_await askNoBasicNumber(basic);
    if (!self || !m_controller)
        co_return;
    // Closed matches neither branch, so shutting the question changes nothing.
    if (choice == First)
        m_controller->changeIndex(ProjectDetailController::Settings);
    else if (choice == Second)
        openShareDialog();
}
