/*
 * Supplies the home-page variant of the shared layout dialog: the record key, the texts, six
 * preview pictures and the value now in force. The base class builds the widgets and saves the
 * choice.
 */
#include "page/widget/photog/temp_select_dialog.h"

#include "controller/home_controller.h"
#include "page/widget/common/common_dialog.h"
#include "widget/theme.h"

namespace {
TemplateDialog::Config homeLayouts()
{
    // Options are saved by position plus 1, so 默认4 at index 3 is stored as 4. Reordering the list
    // or inserting in the middle would change the meaning of values already saved; new layouts
    // belong at the end.
    return {.key = QStringLiteral("template"),
            .heading = QStringLiteral("选择主页布局"),
            .hint = QStringLiteral("小程序橱窗将会以选择的布局展示"),
            .options = {{QStringLiteral("默认1"), QStringLiteral("/static/img/temp_1.jpg?v=1")},
                        {QStringLiteral("默认2"), QStringLiteral("/static/img/temp_1_white.jpg?v=1")},
                        {QStringLiteral("默认3"), QStringLiteral("/static/img/temp_2.jpg?v=1")},
                        {QStringLiteral("默认4"), QStringLiteral("/static/img/temp_2_white.jpg?v=1")},
                        {QStringLiteral("默认5"), QStringLiteral("/static/img/temp_3.jpg?v=1")},
                        {QStringLiteral("默认6"), QStringLiteral("/static/img/temp_3_white.jpg?v=1")}},
            .preview = {155, 312},
            .gap = 14,
            .hoverScale = 1.02};
}
} // namespace

TempSelectDialog::TempSelectDialog(HomeController *home, QWidget *parent)
    : TemplateDialog(homeLayouts(), home, parent)
{
    setObjectName(QStringLiteral("tempSelectDialog"));
    // Has to run in this constructor: init() calls currentValue(), and the override is not
    // reachable while the base is being constructed.
    init();
}

qint64 TempSelectDialog::currentValue() const
{
    // 0 stands for no controller or no record yet and leaves every option unmarked.
    return m_home && m_home->photogHome() ? m_home->photogHome()->template_ : 0;
}

void TempSelectDialog::open(HomeController *home)
{
    CommonDialog::open(
        new CommonDialog({.width = 1132, .height = 645, .title = QString(), .headerColor = Theme::surfaceRaised},
                         new TempSelectDialog(home)));
}
