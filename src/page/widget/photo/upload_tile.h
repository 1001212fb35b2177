#pragma once

#include <QWidget>

// The square tile with a green plus that opens an upload menu (the empty
// view of a photo pane); reports the press with its point in the window's
// screen coordinates.
class UploadTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UploadTile)
public:
    explicit UploadTile(int side, QWidget *parent = nullptr);

signals:
    void tapped(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};
