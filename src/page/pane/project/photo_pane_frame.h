#pragma once

#include "controller/controller_registry.h"
#include "controller/project/photo/photo_pane_controller.h"
#include "page/widget/photo/photo_card.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class LoadFailedView;
class MenuFlyout;
class PhotoGridView;
class PhotoPaneDrawer;
class ProjectDetailController;
class QStackedWidget;
class QVBoxLayout;
struct MenuEntry;

// The frame the three photo panes of a project page share: the main area
// (the ring while the first list loads, the pane's empty view, or its header
// over the grid of cards) and, on the right, the drawer with the project's
// information and the chosen photos' details. It follows the pane's
// controller; each pane adds its header, empty view, cards and menu.
class PhotoPaneFrame : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoPaneFrame)
public:
    ~PhotoPaneFrame() override;

    [[nodiscard]] qint64 projectId() const { return m_projectId; }
    [[nodiscard]] PhotoPaneController *paneController() const { return m_controller; }
    [[nodiscard]] PhotoGridView *grid() const { return m_grid; }
    [[nodiscard]] PhotoPaneDrawer *drawer() const { return m_drawer; }
    [[nodiscard]] QWidget *emptyView() const { return m_empty; }
    [[nodiscard]] QWidget *loadingView() const { return m_loading; }
    [[nodiscard]] LoadFailedView *failedView() const { return m_failedPage; }
    [[nodiscard]] LoadFailedView *failedStrip() const { return m_failedStrip; }
    [[nodiscard]] MenuFlyout *contextMenu() const { return m_menu; }
    [[nodiscard]] MenuFlyout *uploadMenu() const { return m_uploadMenu; }
    // The page shown in the main area.
    [[nodiscard]] QWidget *currentView() const;

    // The upload entries (drafts and finals): the menu at a point of this
    // pane, a folder, files, and what a drop or a choice yields.
    void showUploadMenu(const QPoint &pos);
    QCoro::Task<> chooseFolder();
    QCoro::Task<> chooseFiles();
    // Filters out the names already loaded and opens the upload dialog with the rest.
    void showUploadingDialog(const QStringList &files);
    // The photos a choice gave go to the upload dialog; none is said.
    void offerPhotos(const QStringList &photos);
    // The photos of dropped paths: each folder's photos (not its sub-folders), each photo file.
    [[nodiscard]] static QStringList photosOfDrop(const QStringList &paths);

protected:
    // `detail` is the page's project, which the pane reads but does not own.
    PhotoPaneFrame(qint64 projectId, ProjectDetailController *detail, PhotoCardStyle style, QWidget *parent);

    // Called once from the pane's constructor, after its own parts exist,
    // with the controller registered for it.
    void finishBuild(PhotoPaneController *controller);
    // finishBuild() with a `Controller` of this project registered under
    // idTag(project id) (the first registration wins).
    template <class Controller> void finishBuildWith()
    {
        finishBuild(
            ControllerRegistry::instance().put(std::make_unique<Controller>(m_projectId, this), idTag(m_projectId)));
    }
    // The grid with the upload tile first, `insets` around the cards and
    // `vSpacing` between their rows.
    void leadWithUploadTile(const QMargins &insets, int vSpacing);
    // Above the grid; none by default.
    virtual QWidget *buildHeader() { return nullptr; }
    // Follows the controllers: the header shown above the grid.
    virtual void refreshHeader() {}
    virtual QWidget *buildEmpty() = 0;
    virtual void refreshEmpty() {}
    [[nodiscard]] virtual PhotoCard cardOf(const PhotoDraft &photo) const;
    // A draft's card with what the client's picking left on it: tags, score,
    // the recommended mark and, once picked, the remark.
    [[nodiscard]] PhotoCard pickedCardOf(const PhotoDraft &photo) const;
    // The empty view that offers an upload: a large tile opening the upload
    // menu over `hint`. `tileName` names the tile.
    [[nodiscard]] QWidget *uploadEmptyView(QWidget *parent, const QString &hint, const QString &tileName = {});
    virtual QList<MenuEntry> menuEntries(int index) = 0;
    // "预览" and "设为封面" for the card at `index`, first in every pane's menu.
    [[nodiscard]] QList<MenuEntry> previewAndCoverEntries(int index);
    // "删除": the chosen photos.
    [[nodiscard]] MenuEntry deleteEntry() const;
    virtual void leadingTileTapped(const QPoint &globalPos) { showUploadMenu(mapFromGlobal(globalPos)); }
    // The message when a folder holds no photo.
    [[nodiscard]] virtual QString noPhotoInFolderText() const { return QStringLiteral("未找到相应的图片文件"); }
    [[nodiscard]] virtual bool acceptsDrops() const { return true; }
    // The main area, for floating parts of a pane.
    [[nodiscard]] QWidget *mainArea() const { return m_main; }
    [[nodiscard]] ProjectDetailController *detail() const;
    void openGallery(int index);

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void openContextMenu(int index, const QPoint &globalPos);

    const qint64 m_projectId;
    const PhotoCardStyle m_style;
    QPointer<ProjectDetailController> m_detail;
    QPointer<PhotoPaneController> m_controller;
    QWidget *m_main = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentColumn = nullptr;
    QWidget *m_header = nullptr;
    LoadFailedView *m_failedPage = nullptr;
    LoadFailedView *m_failedStrip = nullptr;
    PhotoGridView *m_grid = nullptr;
    PhotoPaneDrawer *m_drawer = nullptr;
    MenuFlyout *m_menu = nullptr;
    MenuFlyout *m_uploadMenu = nullptr;
    QList<QObject *> m_uploadEmptyViews; // children: they go with the pane
    quint64 m_shownVersion = ~0ULL;
    quint64 m_shownLanded = 0;
};
