#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <optional>

class AutoSuggestBox;
class FilledButton;
class HeaderButton;
class LoadFailedView;
class MenuFlyout;
class ProjectController;
class ProjectGridView;
class QLabel;
class QStackedWidget;

// The projects pane: the status filter, the search with suggestions, 刷新,
// 项目预设 and 新建项目 over the month-grouped grid of project cards. Its
// state and requests live in ProjectController (registered when the pane is
// built; the first registration wins); the pane follows its notifications.
class ProjectPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectPane)
public:
    explicit ProjectPane(QWidget *parent = nullptr);
    ~ProjectPane() override;

    [[nodiscard]] ProjectController *controller() const;
    [[nodiscard]] HeaderButton *statusFilter() const { return m_filter; }
    [[nodiscard]] MenuFlyout *statusMenu() const { return m_filterMenu; }
    [[nodiscard]] AutoSuggestBox *searchBox() const { return m_search; }
    [[nodiscard]] QLabel *keywordLine() const { return m_keywordLine; }
    [[nodiscard]] ProjectGridView *grid() const { return m_grid; }
    [[nodiscard]] QWidget *emptyState() const { return m_empty; }
    // In place of the list when it failed with nothing to show; above it when it failed over what it showed.
    [[nodiscard]] LoadFailedView *failedState() const { return m_failed; }
    [[nodiscard]] LoadFailedView *failedStrip() const { return m_failedStrip; }
    [[nodiscard]] QWidget *listArea() const;
    [[nodiscard]] HeaderButton *refreshButton() const { return m_refresh; }
    [[nodiscard]] HeaderButton *presetButton() const { return m_preset; }
    [[nodiscard]] FilledButton *createButton() const { return m_create; }

    // 刷新: the first page again for the current keyword, behind the loading dialog.
    QCoro::Task<> refresh();
    // 新建项目: the create dialog, the creation, then the new project's page.
    QCoro::Task<> createProjectFlow();
    // The new-project dialog's maker: the project made, as a QVariant.
    static QCoro::Task<std::optional<QVariant>> makeProject(QPointer<ProjectController> controller, QString title,
                                                            std::optional<qint64> planId);
    // 项目预设.
    void openPreset();
    void openStatusMenu();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildEmptyState();
    // Brings the header and the list area in line with the controller.
    void rebuild();
    void updateColumns();

    QPointer<ProjectController> m_controller;
    HeaderButton *m_filter = nullptr;
    MenuFlyout *m_filterMenu = nullptr;
    AutoSuggestBox *m_search = nullptr;
    HeaderButton *m_refresh = nullptr;
    HeaderButton *m_preset = nullptr;
    FilledButton *m_create = nullptr;
    QLabel *m_keywordLine = nullptr;
    QStackedWidget *m_list = nullptr;
    QWidget *m_blank = nullptr;
    QWidget *m_empty = nullptr;
    LoadFailedView *m_failed = nullptr;
    LoadFailedView *m_failedStrip = nullptr;
    ProjectGridView *m_grid = nullptr;
    QStringList m_shownNames;
};
