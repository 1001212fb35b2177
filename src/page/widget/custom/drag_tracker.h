#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Drags of the widgets it watches: a left press followed by a move of the
// drag distance starts a drag at once (no hold), the release ends it. A press
// and release without that move stays a click of the widget; while a drag
// runs, the widget gets none of the moves and not the release, so a drop is
// never also a click.
class DragTracker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragTracker)
public:
    explicit DragTracker(QObject *parent = nullptr);

    void watch(QWidget *widget);
    // A tracker turned off leaves every press, move and release to the widgets.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isDragging() const { return m_dragging && m_pressed; }
    [[nodiscard]] QWidget *dragged() const { return isDragging() ? m_pressed.data() : nullptr; }
    // Forgets a drag without a drop (the list under it changed).
    void cancel();
    // Where the pointer took hold of the dragged widget (its own coordinates).
    [[nodiscard]] QPoint grabOffset() const { return m_grabOffset; }

signals:
    void started(QWidget *widget, const QPoint &globalPos);
    void moved(const QPoint &globalPos);
    void finished(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_pressed;
    QPoint m_pressGlobal;
    QPoint m_grabOffset;
    bool m_enabled = true;
    bool m_dragging = false;
    bool m_cancelled = false; // the rest of the gesture is swallowed
};
