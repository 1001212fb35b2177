#pragma once

#include "model/festivity.h"
#include "page/widget/navigation/navigator.h"

#include <QWidget>

class FestivityPicture;
class QAbstractButton;

// A promotion's picture straight on the dimmed backdrop, with a close button
// over its top-right corner; a click on the backdrop closes it too.
class FestivityDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FestivityDialog)
public:
    static constexpr int kWidth = 400;
    static constexpr int kCloseIconSize = 13;

    explicit FestivityDialog(const Festivity &festivity, QWidget *parent = nullptr);

    // Shows it as a modal route that a click outside dismisses.
    static RouteHandle open(const Festivity &festivity);

    [[nodiscard]] FestivityPicture *picture() const { return m_picture; }
    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    FestivityPicture *m_picture;
    QAbstractButton *m_close;
};
