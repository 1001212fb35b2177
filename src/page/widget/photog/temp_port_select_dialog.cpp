/*
 * Supplies the works-page variant of the shared layout dialog: the record key, the texts, three
 * preview pictures and the value now in force. The base class builds the widgets and saves the
 * choice.
 */
#include "page/widget/photog/temp_port_select_dialog.h"

#include "controller/home_controller.h"
#include "page/widget/common/common_dialog.h"
#include "widget/theme.h"

namespace {
TemplateDialog::Config worksLayouts()
{
    // The order of the options is part of the saved data: a choice is stored as its index plus 1,
    // so 瀑布流 at index 2 is saved as 3.
    return {.key = QStringLiteral("templatePortfolio"),
            .heading = QStringLiteral("选择作品页布局"),
            .hint = QStringLiteral("小程序作品页将会以选择的布局展示"),
            .options = {{QStringLiteral("单列"), QStringLiteral("/static/img/temp_port_1.jpg?v=1")},
                        {QStringLiteral("双列"), QStringLiteral("/static/img/temp_port_2.jpg?v=1")},
                        {QStringLiteral("瀑布流"), QStringLiteral("/static/img/temp_port_3.jpg?v=1")}},
            .preview = {239, 462},
            .gap = 60,
            .hoverScale = 1.015};
}
} // namespace

TempPortSelectDialog::TempPortSelectDialog(HomeController *home, QWidget *parent)
    : TemplateDialog(worksLayouts(), home, parent)
{
    setObjectName(QStringLiteral("tempPortSelectDialog"));
    // Called here and not in the base constructor because it calls currentValue(), which is still
    // pure virtual there.
    init();
}

qint64 TempPortSelectDialog::currentValue() const
{
    // Without a controller or a loaded record the answer is 0, which init() turns into index -1,
    // so no layout is marked.
    return m_home && m_home->photogHome() ? m_home->photogHome()->templatePortfolio : 0;
}

void TempPortSelectDialog::open(HomeController *home)
{
    CommonDialog::open(new CommonDialog(
        {.width = 970, .height = 740, .title = QString(), .headerColor = Theme::surfaceRaised, .expand = true},
        new TempPortSelectDialog(home)));
}
