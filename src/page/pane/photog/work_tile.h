#pragma once

#include "imaging/remote_picture.h"
#include "model/photog_home.h"
#include "page/widget/custom/hover_scale.h"

#include <QWidget>

// The tile of one representative work: its cover (the first of its
// addresses) with the title under it; in edit mode a remove badge at the top
// right, and the tile can be dragged. It paints itself.
class WorkTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkTile)
public:
    static constexpr int kCoverRequest = 500;
    static constexpr QSize kSize{179, 210};
    static constexpr QSize kEditSize{175, 204};
    static constexpr int kEditMargin = 15; // above and to the right, in edit mode
    static constexpr int kBadge = 30;

    WorkTile(const SimplePortfolio &work, bool editing, qreal pxRatio, QWidget *parent = nullptr);

    [[nodiscard]] const SimplePortfolio &work() const { return m_work; }
    [[nodiscard]] bool isEditing() const { return m_editing; }
    [[nodiscard]] QString coverUrl() const { return m_coverUrl; }
    // The remove badge, in tile coordinates (edit mode).
    [[nodiscard]] QRect badgeRect() const;
    // The cell the tile takes in the row, margins included.
    [[nodiscard]] static QSize cellSize(bool editing);

signals:
    void clicked();
    void removeClicked();
    void dragMoved(const QPoint &globalPos);
    void dropped(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QRect tileRect() const;

    SimplePortfolio m_work;
    bool m_editing;
    QString m_coverUrl;
    RemotePicture m_cover;
    HoverScale m_hover;
    QPoint m_pressAt;
    bool m_pressed = false;
    bool m_dragging = false;
};
