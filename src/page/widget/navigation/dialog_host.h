#pragma once

#include "page/widget/navigation/navigator.h"

#include <QWidget>

// The full-window layer of one modal dialog route: the dimming barrier and the
// dialog's content, centred unless the content places itself.
class DialogHost final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogHost)
public:
    DialogHost(QWidget *content, const DialogOptions &options, QWidget *parent);

    [[nodiscard]] QWidget *content() const { return m_content; }
    void placeContent();

signals:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_content;
    DialogOptions m_options;
    // Where the keyboard focus was before the dialog opened; it goes back there.
    QPointer<QWidget> m_focusBefore;
    bool m_placed = false;
    QPoint m_placedAt; // where the host last centred the content
};
