#pragma once

#include "imaging/remote_picture.h"
#include "page/widget/custom/zoom_image_view.h"

#include <QPointer>
#include <QPolygonF>

class ProgressRing;
class WatermarkToolController;

// The live preview of the batch watermark tool: the current photo (decoded at
// most 1920 wide, shown whole, never enlarged) with the mark as it will be
// exported. A single mark is drawn here and follows every change at once; it
// can be dragged (the move cursor shows over it) and a double click on it
// puts it back in the centre. Tiled marks show the tool's pattern, or a ring
// while it is being made. The whole view zooms and pans.
//
// It gives the tool the laid-out sizes it reads (the area, the photo, the
// single picture mark), and after every change, once the layout has settled,
// asks for a new pattern when the photo is shown at another size.
class WatermarkPhotoView final : public ZoomImageView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkPhotoView)
public:
    static constexpr int kMaxPhotoWidth = 1920;
    static constexpr int kMarkDecodeWidth = 1000;
    static constexpr int kRingSize = 30;
    static constexpr int kSettleMs = 300;

    explicit WatermarkPhotoView(WatermarkToolController *controller, QWidget *parent = nullptr);
    ~WatermarkPhotoView() override;

    void setPhoto(const QString &path);
    [[nodiscard]] QString photo() const { return m_photo; }
    // The single mark's outline in view coordinates (empty when none is shown).
    [[nodiscard]] QPolygonF markOutline() const;
    [[nodiscard]] ProgressRing *ring() const { return m_ring; }

protected:
    void paintOverlay(QPainter &painter, const QRectF &imageRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void refresh();
    void scheduleSizeCheck();
    void placeRing();
    // The single mark's box in content coordinates, before turning.
    [[nodiscard]] QRectF markBox() const;
    [[nodiscard]] bool showsSingleMark() const;

    QPointer<WatermarkToolController> m_controller;
    QString m_photo;
    QString m_markPath;
    RemotePicture m_photoPicture{this};
    RemotePicture m_markPicture{this};
    ProgressRing *m_ring;
    bool m_draggingMark = false;
    QPointF m_lastDrag;
    bool m_checkPending = false;
};
