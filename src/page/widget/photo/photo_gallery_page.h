#pragma once

#include "controller/project/photo/photo_pane_controller.h"

#include <QWidget>

class IconButton;
class PhotoGalleryController;
class ViewerFrame;
class ViewerPictures;
class ViewerStrip;
class QLabel;
class ZoomImageView;

// The full-window gallery of a project's photo pane: one photo at a time in
// the pan-and-zoom view (0.8 to 5), previous and next, the strip of
// thumbnails, the file information panel, recommend (drafts) and delete
// (drafts and finals), and the keys Esc, Left, Right, Delete and Space.
class PhotoGalleryPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoGalleryPage)
public:
    using Kind = PhotoPaneController::Kind;
    static constexpr int kPhotoWidth = 1800; // asked of the picture host
    static constexpr int kInfoWidth = 210;

    PhotoGalleryPage(qint64 projectId, QList<PhotoDraft> photos, int index, Kind kind, QWidget *parent = nullptr);
    ~PhotoGalleryPage() override;

    // Pushes the gallery on the root navigator, over the whole window.
    static PhotoGalleryPage *open(QObject *from, qint64 projectId, QList<PhotoDraft> photos, int index, Kind kind);

    [[nodiscard]] PhotoGalleryController *controller() const { return m_controller; }
    [[nodiscard]] ZoomImageView *zoomView() const { return m_zoom; }
    [[nodiscard]] ViewerStrip *strip() const;
    [[nodiscard]] QWidget *infoPanel() const { return m_info; }
    [[nodiscard]] IconButton *infoButton() const { return m_infoButton; }
    [[nodiscard]] IconButton *recommendButton() const { return m_recommend; }
    [[nodiscard]] IconButton *deleteButton() const { return m_delete; }
    [[nodiscard]] IconButton *previousButton() const;
    [[nodiscard]] IconButton *nextButton() const;
    [[nodiscard]] ViewerPictures *pictures() const;
    void toggleInfo();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTopRow();
    QWidget *buildInfo();
    void refresh();
    void refreshInfo();
    void showCurrent(bool resetZoom);
    void close();
    void placeOverlays();

    PhotoGalleryController *m_controller;
    ViewerFrame *m_frame = nullptr;
    ZoomImageView *m_zoom = nullptr;
    QWidget *m_buttons = nullptr;
    QWidget *m_info = nullptr;
    QLabel *m_infoThumb = nullptr;
    QWidget *m_infoRows = nullptr;
    IconButton *m_infoButton = nullptr;
    IconButton *m_recommend = nullptr;
    IconButton *m_delete = nullptr;
    bool m_showInfo = false;
    qint64 m_infoFor = -1;
};
