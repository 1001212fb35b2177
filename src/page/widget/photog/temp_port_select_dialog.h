#pragma once

#include "page/widget/photog/template_dialog.h"

// "选择作品页布局": the layout of the works page, three templates.
class TempPortSelectDialog final : public TemplateDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TempPortSelectDialog)
public:
    explicit TempPortSelectDialog(HomeController *home, QWidget *parent = nullptr);
    static void open(HomeController *home);

protected:
    [[nodiscard]] qint64 currentValue() const override;
};
