#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class AccountInfo;
class HomeController;
class IconButton;
class NavigationPane;
class PaneExpander;
class QMenuBar;
class QStackedWidget;
class StorageBox;
class UploadController;
class UploadOverlay;

// The signed-in home window: the home title bar in a 44 px strip, and below
// it the navigation pane beside the selected feature pane. It registers the
// home controller (with itself as the view) and the upload queue, follows the
// home controller, and removes both and the panes' controllers when it goes.
class HomePage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomePage)
public:
    static constexpr int kTitleBarHeight = 44;
    static constexpr int kPaneOpenWidth = 235;
    static constexpr int kExtendDelayMs = 200;
    static inline const QString kDrawerOpenKey = QStringLiteral("isHomeDrawerOpen");

    // Navigation indexes; 2 is the group header, never selected.
    enum Index
    {
        kSchedule = 0,
        kProjects = 1,
        kShowcaseGroup = 2,
        kShowcase = 3,
        kCombos = 4,
        kPortfolios = 5,
        kWallet = 6,
        kRecycle = 7,
        kTools = 8,
        kStorage = 9
    };

    explicit HomePage(QWidget *parent = nullptr);
    ~HomePage() override;

    [[nodiscard]] bool isPaneOpen() const { return m_isPaneOpen; }
    [[nodiscard]] bool isPaneExtended() const { return m_isPaneExtended; }
    // Opens or compacts the pane (the toggle entry's action).
    void togglePane();

    [[nodiscard]] NavigationPane *navigationPane() const { return m_pane; }
    [[nodiscard]] AccountInfo *accountInfo() const { return m_account; }
    // The wide storage footer while it is shown.
    [[nodiscard]] StorageBox *storageBox() const;
    [[nodiscard]] PaneExpander *showcaseGroup() const { return m_group; }
    [[nodiscard]] QMenuBar *menuBar() const { return m_menuBar; }
    // The feature pane shown now.
    [[nodiscard]] QWidget *currentPane() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildPane();
    void refresh();
    void rebuildFooter();
    void setPaneExtended(bool extended);
    void showPane(int index);
    void insertUploadOverlay();
    // Removes the controllers this page and its panes registered.
    static void disposeControllers();

    bool m_isPaneOpen = true;
    bool m_isPaneExtended = true;
    QPointer<HomeController> m_home;
    QPointer<UploadController> m_uploads;
    QWidget *m_titleStrip = nullptr;
    QWidget *m_shadow = nullptr;
    NavigationPane *m_pane = nullptr;
    IconButton *m_toggle = nullptr;
    AccountInfo *m_account = nullptr;
    PaneExpander *m_group = nullptr;
    QPointer<StorageBox> m_storageBox;
    QStackedWidget *m_stack = nullptr;
    QHash<int, QWidget *> m_panes;
    QMenuBar *m_menuBar = nullptr;
    // Laid over the window (not a child of the page) once the controller says so.
    QPointer<UploadOverlay> m_uploadOverlay;
    // What the footer was built for: -1 none yet, else (photographer?, wide?).
    int m_footerState = -1;
};
