/*
 * Declares the page for picking from a local folder. It fills in the hooks of PickPage with a
 * leased controller and swaps its body between folder chooser, import progress and grid. The
 * action button leads through act() to openExport(), and on confirmation to exportPicks().
 */
#pragma once

#include "controller/tools/pick/select_controller.h"
#include "page/pick/pick_page.h"

#include <QCoroTask>
#include <QPointer>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QStackedWidget;

// Picking from a folder on disk: the folder chooser, the import's progress,
// then the grid of the folder's photos; the picks are exported to the split tool.
class SelectPage final : public PickPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectPage)
public:
    explicit SelectPage(QWidget *parent = nullptr);

    [[nodiscard]] SelectController *controller() const { return m_controller; }
    [[nodiscard]] QAbstractButton *exportButton() const { return actionButton(); }
    [[nodiscard]] QAbstractButton *chooseBox() const { return m_choose; }
    [[nodiscard]] QProgressBar *progress() const { return m_progress; }
    [[nodiscard]] QLabel *progressText() const { return m_progressText; }
    // True only while the grid is the view in front, so false before a folder is chosen and during
    // an import.
    [[nodiscard]] bool showsGrid() const;

    QCoro::Task<> chooseFolder();
    // "导出选片".
    void openExport();

private:
    void refresh();
    [[nodiscard]] qint64 pickedCount() const override;
    QWidget *picksPage() override;
    [[nodiscard]] LeaveQuestion leaveQuestion() const override;
    void act() override { openExport(); }
    void tapTile(int index) override;
    void openTile(int index) override;
    void remarkTile(int index) override;
    void exportPicks();

    // Null once the controller is deleted; most methods test it first.
    QPointer<SelectController> m_controller;
    // Holds m_folderView, m_progressView and the inherited grid.
    QStackedWidget *m_body = nullptr;
    QWidget *m_folderView = nullptr;
    QAbstractButton *m_choose = nullptr;
    QWidget *m_progressView = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
};
