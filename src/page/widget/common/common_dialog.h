#pragma once

#include "page/widget/navigation/navigator.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

class QLabel;

// The dialog frame nearly every dialog is built in: a floating surface, at
// most width x height, opened centred and moved by dragging any free point of
// it (it may be dragged partly out of the window), with a header holding the
// centred title and a close button.
class CommonDialog : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommonDialog)
public:
    struct Options
    {
        int width = 400;
        int height = 600;
        QString title;
        QColor headerColor = QColor(0xFF232326);
        bool expand = false;   // the body fills the height under the header
        bool showTitle = true; // false: no header, so no close button
    };

    CommonDialog(const Options &options, QWidget *body, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *body() const { return m_body; }
    [[nodiscard]] const Options &options() const { return m_options; }

    // Shows `dialog` as a modal route; the handle's result() completes when it closes.
    static RouteHandle open(CommonDialog *dialog, bool barrierDismissible = false);
    // Closes the dialog route that holds `w`.
    static void closeOf(QWidget *w, const QVariant &result = {});

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // Opacity while dragged (the version dialog dims itself).
    qreal m_dragOpacity = 1.0;
    bool m_dragging = false;

private:
    Options m_options;
    QWidget *m_body;
    QPoint m_grab;
    QImage m_frame; // the surface and its outline, drawn for the dialog's size
};
