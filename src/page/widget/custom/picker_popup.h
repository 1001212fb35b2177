#pragma once

#include "page/widget/custom/popup_layer.h"

#include <QWidget>

class QHBoxLayout;
class WheelColumn;

// The frame shared by the date, month and time pop-ups: wheel columns side by
// side with thin dividers, a divider, and the accept and cancel bar. It is
// shown over its field on the window's pop-up layer (a transparent
// barrier; a click outside or Escape cancels) and closes itself.
class PickerPopup : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickerPopup)
public:
    static constexpr int kHeight = 400;
    static constexpr int kBarHeight = 48;
    static constexpr int kMinColumnWidth = 80;

    // Opens over `anchor`, its middle row on the anchor's line. False when
    // there is no pop-up layer to show it in.
    bool showOver(QWidget *anchor);
    [[nodiscard]] bool isOpen() const { return m_open.isOpen && m_open.isOpen(); }
    [[nodiscard]] const QList<WheelColumn *> &columns() const { return m_columns; }

public slots:
    virtual void accept() = 0;
    virtual void cancel() = 0;

protected:
    explicit PickerPopup(QWidget *parent = nullptr);

    // Appends a column to the right of the others.
    WheelColumn *addColumn();
    // Pops the route; the pop-up is deleted with it.
    void closePopup();

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place(QWidget *anchor);

    QHBoxLayout *m_row;
    QList<WheelColumn *> m_columns;
    PopupLayer::Handle m_open;
};
