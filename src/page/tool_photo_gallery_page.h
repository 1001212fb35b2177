#pragma once

#include "controller/tools/delete_tool_controller.h"

#include <QPointer>
#include <QWidget>
class QAbstractButton;
class QLabel;
class ViewerFrame;
class ViewerStrip;
class ZoomImageView;

// The delete tool's large viewer: one photo at a time with its selection,
// previous and next, a strip of all the photos, and the keys Esc, Left,
// Right and Space. It shows and changes the delete page's selection.
class ToolPhotoGalleryPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolPhotoGalleryPage)
public:
    // The photo zooms down to 0.8 of its fitted size and up to eight times it.
    static constexpr qreal kMinZoom = 0.8;
    static constexpr qreal kMaxZoom = 8.0;

    // The photos of `controller`, the delete tool's run, from `startIndex`.
    ToolPhotoGalleryPage(DeleteToolController *controller, int startIndex, QWidget *parent = nullptr);
    ~ToolPhotoGalleryPage() override;

    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] ZoomImageView *zoomView() const { return m_zoom; }
    [[nodiscard]] ViewerStrip *strip() const;
    [[nodiscard]] QAbstractButton *previousButton() const;
    [[nodiscard]] QAbstractButton *nextButton() const;
    [[nodiscard]] QLabel *checkText() const { return m_checkText; }

    void previous();
    void next();
    void toggleCurrent();
    // A thumbnail of the strip: shown without resetting the zoom.
    void chooseThumbnail(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPhoto(int index, bool resetZoom);
    void refresh();
    QWidget *buildTopRow();

    QPointer<DeleteToolController> m_controller;
    int m_current = 0;
    ViewerFrame *m_frame = nullptr;
    ZoomImageView *m_zoom = nullptr;
    QWidget *m_checkRow = nullptr;
    QWidget *m_checkMark = nullptr;
    QLabel *m_checkText = nullptr;
    QStringList m_paths;
};
