#pragma once

#include <QListView>
#include <QPointer>

class WatermarkToolController;

// The column of the tool's photos: a 60 x 60 thumbnail per entry (decoded off
// the UI loop at 60 px wide and shown whole), 10 apart, the current one framed
// in white. A click shows that photo, also during a run. Only the rows in
// view are painted and asked for thumbnails.
class WatermarkPhotoStrip final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkPhotoStrip)
public:
    static constexpr int kThumb = 60;
    static constexpr int kGap = 10;
    static constexpr qreal kFrame = 1.5;

    explicit WatermarkPhotoStrip(WatermarkToolController *controller, QWidget *parent = nullptr);
    ~WatermarkPhotoStrip() override;

    // The rectangle of row `row` in viewport coordinates.
    [[nodiscard]] QRect rowRect(int row) const;

private:
    void refresh();

    class Model;
    class Delegate;
    QPointer<WatermarkToolController> m_controller;
    Model *m_model;
    int m_shownIndex = -1;
};
