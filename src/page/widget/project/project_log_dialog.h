#pragma once

#include "model/project_log.h"
#include "page/widget/custom/content_dialog.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class ProjectLogController;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// "项目日志": a project's log as a timeline, newest as the service gives it,
// fifty entries a page; scrolling to the end asks for the next page unless
// one is already on its way.
class ProjectLogDialog final : public ContentDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectLogDialog)
public:
    static constexpr int kBodyHeight = 500;

    explicit ProjectLogDialog(qint64 projectId, QWidget *parent = nullptr);

    // Shows the dialog; a click beside it closes it.
    static void open(qint64 projectId);

    [[nodiscard]] const QList<ProjectLog> &logs() const;
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] bool isLoadingMore() const;
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }

    QCoro::Task<> loadMore();

private:
    void onScrolled(int value);
    // Adds the entries the controller has beyond those shown.
    void appendEntries();
    void showState();

    ProjectLogController *m_controller;
    qsizetype m_shown = 0;
    QStackedWidget *m_stack;
    QScrollArea *m_scroll;
    QVBoxLayout *m_timeline;
    QPointer<QWidget> m_lastEntry;
};
