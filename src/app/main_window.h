#pragma once

#include <QPointer>
#include <QWidget>

class Navigator;

// The program's one frameless window: the navigator fills it; it draws its own
// title bars (in the pages), offers resize edges, refuses to close while told
// to and reports every close request instead.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int kResizeEdge = 6;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    static MainWindow *instance();

    [[nodiscard]] Navigator *navigator() const { return m_navigator; }

    // Sizes the window 1280x720 (its minimum), not maximised, centred on the
    // screen under the pointer, titled; then shows and focuses it.
    void prepareAndShow();

    void setPreventClose(bool prevent) { m_preventClose = prevent; }
    [[nodiscard]] bool isPreventClose() const { return m_preventClose; }

    void minimizeWindow();
    void toggleMaximized();
    void maximizeWindow();
    void unmaximizeWindow();
    // Restores a minimised window and brings it to the front.
    void restoreAndFocus();
    // Lets the window system move the window with the pointer.
    void startDragging();

signals:
    void maximizedChanged(bool maximized);
    void focused();
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] Qt::Edges edgesAt(const QPoint &windowPos) const;

    Navigator *m_navigator = nullptr;
    bool m_preventClose = false;
    bool m_wasMaximized = false;
    bool m_edgeCursor = false;
};
