#pragma once

#include "page/widget/photog/template_dialog.h"

// "选择主页布局": the layout of the showcase home page, six templates.
class TempSelectDialog final : public TemplateDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TempSelectDialog)
public:
    explicit TempSelectDialog(HomeController *home, QWidget *parent = nullptr);
    static void open(HomeController *home);

protected:
    [[nodiscard]] qint64 currentValue() const override;
};
