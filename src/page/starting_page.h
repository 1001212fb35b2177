#pragma once

#include <QWidget>

class MyTitleBar;
class ProgressRing;

// What the window shows while the start waits on the desktop's keyring for
// the key of the stored sign-in: the ring in the middle of the window's
// background, and the title bar, so the window can be moved, minimised and
// closed meanwhile.
class StartingPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartingPage)
public:
    explicit StartingPage(QWidget *parent = nullptr);

    [[nodiscard]] ProgressRing *ring() const { return m_ring; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ProgressRing *m_ring;
    MyTitleBar *m_titleBar;
};
