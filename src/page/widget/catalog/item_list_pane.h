#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class CategoryBar;
class FilledButton;
class HeaderButton;
class HomeController;
class ItemListControllerBase;
class ProgressRing;
class QStackedWidget;
class ReorderableGrid;
struct ShareKind;

// The tile that creates an item ("创建作品"): a plus over the text, lighter
// under the pointer; first in the grid, never dragged.
class CreateTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateTile)
public:
    explicit CreateTile(const QString &text, QWidget *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_text;
    bool m_hover = false;
};

// The body of the panes "我的作品" and "我的套系": a ring until the first page
// is in; then the header (the category bar, "刷新", "编辑分类", "水印预设",
// "分享") over either the empty state or the grid of cards with the create
// tile first. The grid's columns follow the window's width; its end asks the
// list for the next page; a drag reorders the list. Everything it shows lives
// in the list controller, so the pane holds no state of its own.
class ItemListPane : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemListPane)
public:
    // What tells the kinds apart beside their cards and their create flow.
    struct Kind
    {
        QString createTile;                           // "创建作品"
        QString emptyText;                            // "点击创建作品"
        void (*openCategories)() = nullptr;           // "编辑分类"
        void (*openPresets)(QWidget *pane) = nullptr; // "水印预设"
        const ShareKind *share = nullptr;             // "分享"
    };

    static constexpr int kHeaderHeight = 80;
    static constexpr int kSideInset = 30;

    ~ItemListPane() override;

    [[nodiscard]] ItemListControllerBase *listController() const;
    [[nodiscard]] CategoryBar *categoryBar() const { return m_bar; }
    [[nodiscard]] ReorderableGrid *grid() const { return m_grid; }
    [[nodiscard]] CreateTile *createTile() const { return m_createTile; }
    [[nodiscard]] QWidget *emptyState() const { return m_empty; }
    [[nodiscard]] QWidget *loadingView() const { return m_loading; }
    // What the pane shows now: the ring, the empty state or the grid.
    [[nodiscard]] QWidget *currentView() const;
    [[nodiscard]] HeaderButton *refreshButton() const { return m_refresh; }
    [[nodiscard]] HeaderButton *categoryButton() const { return m_categories; }
    [[nodiscard]] HeaderButton *presetButton() const { return m_presets; }
    [[nodiscard]] FilledButton *shareButton() const { return m_share; }

    // "刷新": back to the first category, behind the loading dialog.
    QCoro::Task<> refresh();
    // A tap on category `index`, behind the loading dialog.
    QCoro::Task<> selectCategory(int index);

protected:
    // `makeController` registers the pane's list controller (the first
    // registration wins) and returns the registered one. `home` goes to the
    // cards and the pages they open.
    ItemListPane(const std::function<ItemListControllerBase *(QWidget *pane)> &makeController, const Kind &kind,
                 HomeController *home, QWidget *parent);
    // Shows the controller's state; the subclass calls it once it is built.
    void start();

    virtual QWidget *makeCard(QWidget *parent) = 0;
    virtual void bindCard(QWidget *card, int index) = 0;
    // The create flow (the create tile and the empty state).
    virtual void createFlow() = 0;

    void resizeEvent(QResizeEvent *event) override;

    [[nodiscard]] HomeController *home() const;

private:
    QWidget *buildHeader();
    QWidget *buildEmptyState(const QString &text);
    void rebuild();
    void updateColumns();
    // A first page that does not fill the screen cannot be scrolled to its
    // end: ask once more while pages come back full.
    void fillIfShort();

    QPointer<ItemListControllerBase> m_controller;
    QPointer<HomeController> m_home;
    Kind m_kind;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_content = nullptr;
    QStackedWidget *m_list = nullptr;
    CategoryBar *m_bar = nullptr;
    HeaderButton *m_refresh = nullptr;
    HeaderButton *m_categories = nullptr;
    HeaderButton *m_presets = nullptr;
    FilledButton *m_share = nullptr;
    QWidget *m_empty = nullptr;
    ReorderableGrid *m_grid = nullptr;
    CreateTile *m_createTile = nullptr;
    quint64 m_seenReloads = 0;
    int m_fillAskedAt = -1;
};
