#pragma once

#include "page/pane/project/photo_pane_frame.h"

class FinalController;
class QStackedWidget;

// The pane of the finals ("精修片") of a project page: the upload tile opens
// the upload menu only once the client has submitted the picks; drops are
// taken whatever the status. Registers its controller under idTag(project id).
class FinalPane final : public PhotoPaneFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinalPane)
public:
    FinalPane(qint64 projectId, ProjectDetailController *detail, QWidget *parent = nullptr);

    [[nodiscard]] FinalController *controller() const;
    // The empty view's two forms: the upload tile, or the wait for the client.
    [[nodiscard]] QWidget *emptyUpload() const { return m_emptyUpload; }
    [[nodiscard]] QWidget *emptyWaiting() const { return m_emptyWaiting; }

protected:
    QWidget *buildEmpty() override;
    void refreshEmpty() override;
    QList<MenuEntry> menuEntries(int index) override;
    void leadingTileTapped(const QPoint &globalPos) override;
    QString noPhotoInFolderText() const override { return QStringLiteral("未找到任何相应的图片文件"); }

private:
    [[nodiscard]] bool clientSubmitted() const;

    QStackedWidget *m_emptyStack = nullptr;
    QWidget *m_emptyUpload = nullptr;
    QWidget *m_emptyWaiting = nullptr;
};
