#pragma once

#include "controller/tools/pick/select_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class PickCloseButton;
class PickCountButton;
class PickPhotoGrid;
class QAbstractButton;
class QLabel;
class QProgressBar;
class QStackedWidget;

// Picking from a folder on disk: the folder chooser, the import's progress,
// then the grid of the folder's photos; the picks are exported to the split tool.
class SelectPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectPage)
public:
    static constexpr int kTitleHeight = 44;

    explicit SelectPage(QWidget *parent = nullptr);
    ~SelectPage() override;

    [[nodiscard]] SelectController *controller() const { return m_controller; }
    [[nodiscard]] PickPhotoGrid *grid() const { return m_grid; }
    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] PickCountButton *countButton() const { return m_count; }
    [[nodiscard]] QAbstractButton *exportButton() const { return m_export; }
    [[nodiscard]] QAbstractButton *chooseBox() const { return m_choose; }
    [[nodiscard]] QProgressBar *progress() const { return m_progress; }
    [[nodiscard]] QLabel *progressText() const { return m_progressText; }
    [[nodiscard]] bool showsGrid() const;

    QCoro::Task<> chooseFolder();
    void openPicks();
    void openExport();
    QCoro::Task<> requestClose();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void releaseController();
    void exportPicks();

    QPointer<SelectController> m_controller;
    QLabel *m_title = nullptr;
    PickCountButton *m_count = nullptr;
    QAbstractButton *m_export = nullptr;
    PickCloseButton *m_close = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_folderView = nullptr;
    QAbstractButton *m_choose = nullptr;
    QWidget *m_progressView = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    PickPhotoGrid *m_grid = nullptr;
};
