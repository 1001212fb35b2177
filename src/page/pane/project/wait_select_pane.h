#pragma once

#include "page/pane/project/photo_pane_frame.h"

class HeaderButton;
class IconButton;
class WaitSelectController;

// The pane of the drafts ("全部底片") of a project page: the picking order
// with its reshuffle above the grid, the upload tile, the drop target, the
// recommend and delete. Registers its controller under idTag(project id).
class WaitSelectPane final : public PhotoPaneFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaitSelectPane)
public:
    WaitSelectPane(qint64 projectId, ProjectDetailController *detail, QWidget *parent = nullptr);

    [[nodiscard]] WaitSelectController *controller() const;
    [[nodiscard]] HeaderButton *orderButton() const { return m_order; }
    [[nodiscard]] IconButton *reshuffleButton() const { return m_reshuffle; }
    [[nodiscard]] MenuFlyout *orderMenu() const { return m_orderMenu; }
    void openOrderMenu();

protected:
    QWidget *buildHeader() override;
    void refreshHeader() override;
    QWidget *buildEmpty() override;
    PhotoCard cardOf(const PhotoDraft &photo) const override;
    QList<MenuEntry> menuEntries(int index) override;

private:
    HeaderButton *m_order = nullptr;
    IconButton *m_reshuffle = nullptr;
    MenuFlyout *m_orderMenu = nullptr;
};
