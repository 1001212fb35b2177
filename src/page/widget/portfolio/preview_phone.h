#pragma once

#include "controller/catalog/item_photo_controller.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

class ItemPhotoController;
class PortfolioDetailController;
class QScrollArea;

// How the portfolio looks in the mini-program: a drawn phone whose screen
// shows the cover, the title block (a click opens the title editor), the
// category and the loaded photos in a masonry of one or two columns. The
// screen paints only what is in view and asks for the next page at its end.
class PreviewPhone final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewPhone)
public:
    static constexpr int kWidth = 350;
    static constexpr QSize kPhone{304, 600};

    PreviewPhone(PortfolioDetailController *detail, ItemPhotoController *photos, QWidget *parent = nullptr);

    [[nodiscard]] QScrollArea *screen() const { return m_screen; }
    [[nodiscard]] QWidget *content() const { return m_content; }

private:
    QScrollArea *m_outer = nullptr;
    QWidget *m_frame = nullptr;
    QScrollArea *m_screen = nullptr;
    QWidget *m_content = nullptr;
};
