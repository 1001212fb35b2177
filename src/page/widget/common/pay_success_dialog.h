#pragma once

#include "page/widget/custom/content_dialog.h"
#include "page/widget/navigation/navigator.h"

// "支付成功" after a storage pack was paid: a success mark, the text and
// "好的", with a close glyph at the corner. Dragging it moves the window.
class PaySuccessDialog final : public ContentDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaySuccessDialog)
public:
    static constexpr QSize kMaxSize{340, 500};

    explicit PaySuccessDialog(QWidget *parent = nullptr);

    // Shows it in the window-drag area as a modal route that a click outside dismisses.
    static RouteHandle open();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_close;
};
