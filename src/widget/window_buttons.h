#pragma once

#include <QPointer>
#include <QWidget>

class IconFont;
class QAbstractButton;

// Minimise, maximise or restore, and close, for the frameless window. In page
// mode only the close button shows, and it closes the page or dialog that
// holds the buttons instead of the window (through the window's PopupLayer).
class WindowButtons final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowButtons)
public:
    static constexpr int kButtonWidth = 32;
    static constexpr int kButtonHeight = 30;
    static constexpr int kRowHeight = 42;
    static constexpr int kIconSize = 13;

    explicit WindowButtons(bool pageMode = false, QWidget *parent = nullptr);

    [[nodiscard]] bool pageMode() const { return m_pageMode; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void watchWindow();
    void refreshMaximizeIcon();

    bool m_pageMode;
    QPointer<QWidget> m_watched;
    QAbstractButton *m_maximize = nullptr;
    IconFont *m_maximizeIcon = nullptr;
};

// The bar of the window buttons with, left of them, a drag strip or nothing.
class MyTitleBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyTitleBar)
public:
    explicit MyTitleBar(bool pageMode = false, bool dragStrip = true, QWidget *parent = nullptr);
};
