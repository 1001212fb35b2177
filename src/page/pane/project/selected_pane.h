#pragma once

#include "page/pane/project/photo_pane_frame.h"

class QLabel;
class QPushButton;
class SelectedController;

// The pane of the client's picks ("已选片") of a project page: the notice
// while the client has not submitted, the tag chips, the grid of the picks
// of the chosen tag, and the floating tools "导出TXT" and "快速分片".
// Registers its controller under idTag(project id).
class SelectedPane final : public PhotoPaneFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectedPane)
public:
    SelectedPane(qint64 projectId, ProjectDetailController *detail, QWidget *parent = nullptr);

    [[nodiscard]] SelectedController *controller() const;
    [[nodiscard]] QLabel *notice() const { return m_notice; }
    [[nodiscard]] QList<QPushButton *> tagChips() const { return m_chips; }
    [[nodiscard]] QPushButton *exportButton() const { return m_export; }
    [[nodiscard]] QPushButton *splitButton() const { return m_split; }

    QCoro::Task<> exportTxt();
    void showFilterDialog();

protected:
    QWidget *buildHeader() override;
    void refreshHeader() override;
    QWidget *buildEmpty() override;
    PhotoCard cardOf(const PhotoDraft &photo) const override;
    QList<MenuEntry> menuEntries(int index) override;
    bool acceptsDrops() const override { return false; }
    void resizeEvent(QResizeEvent *event) override;

private:
    // Says why the tools cannot run now; true when they can.
    bool handOverAllowed();
    void placeTools();

    QWidget *m_tagRow = nullptr;
    QLabel *m_notice = nullptr;
    QList<QPushButton *> m_chips;
    QString m_chipsKey;
    QWidget *m_tools = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_split = nullptr;
};
