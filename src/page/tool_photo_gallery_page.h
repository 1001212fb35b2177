#pragma once

#include "controller/tools/delete_tool_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
class QAbstractButton;
class QLabel;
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
    static constexpr int kPhotoWidth = 800;
    // The photo zooms down to 0.8 of its fitted size and up to eight times it.
    static constexpr qreal kMinZoom = 0.8;
    static constexpr qreal kMaxZoom = 8.0;

    explicit ToolPhotoGalleryPage(int startIndex, QWidget *parent = nullptr);
    ~ToolPhotoGalleryPage() override;

    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] ZoomImageView *zoomView() const { return m_zoom; }
    [[nodiscard]] ViewerStrip *strip() const { return m_strip; }
    [[nodiscard]] QAbstractButton *previousButton() const { return m_previous; }
    [[nodiscard]] QAbstractButton *nextButton() const { return m_next; }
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
    QCoro::Task<> loadPhoto(int index);
    QWidget *buildTopRow();
    QWidget *buildStrip();

    QPointer<DeleteToolController> m_controller;
    int m_current = 0;
    quint64 m_loadGeneration = 0;
    ZoomImageView *m_zoom = nullptr;
    QAbstractButton *m_previous = nullptr;
    QAbstractButton *m_next = nullptr;
    QWidget *m_checkRow = nullptr;
    QWidget *m_checkMark = nullptr;
    QLabel *m_checkText = nullptr;
    QStringList m_paths;
    ViewerStrip *m_strip = nullptr;
};
