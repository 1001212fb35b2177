#pragma once

#include "page/widget/navigation/navigator.h"

#include <QWidget>

// The notice shown when the service refuses a number during the closed test:
// a page-mode title bar whose strip drags the window, two lines and a button
// that closes it.
class NotPreDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotPreDialog)
public:
    static constexpr int kMaxWidth = 300;

    explicit NotPreDialog(QWidget *parent = nullptr);

    // Shows the notice as a modal route over the window.
    static RouteHandle open();

protected:
    void paintEvent(QPaintEvent *event) override;
};
