#pragma once

#include "controller/tools/watermark_tool_controller.h"
#include "page/widget/navigation/navigator.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class IconButton;
class QLabel;
class QStackedWidget;
class WatermarkAddArea;
class WatermarkPhotoStrip;
class WatermarkPhotoView;
class WatermarkSettingsPanel;

// "批量加水印": on the left the photos (an add area while there are none, then
// a strip of thumbnails and the live preview of the current one), on the
// right the settings and the export. It creates and registers the tool's
// controller and removes it when it closes; the controller holds all state.
class WatermarkToolDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkToolDialog)
public:
    static constexpr int kMaxWidth = 1000;
    static constexpr int kMaxHeight = 660;
    static constexpr int kStripWidth = 80;

    explicit WatermarkToolDialog(QWidget *parent = nullptr);

    // Opens the dialog as a modal route (Esc closes it, a click beside it does not).
    static RouteHandle open();

    [[nodiscard]] WatermarkToolController *controller() const { return m_controller; }
    [[nodiscard]] WatermarkSettingsPanel *settings() const { return m_settings; }
    [[nodiscard]] WatermarkAddArea *addArea() const { return m_addArea; }
    [[nodiscard]] WatermarkPhotoStrip *strip() const { return m_strip; }
    // The preview; null while there is no photo.
    [[nodiscard]] WatermarkPhotoView *photoView() const { return m_view; }
    [[nodiscard]] QWidget *addPhotoButton() const { return m_addPhotos; }
    [[nodiscard]] IconButton *deleteButton() const { return m_delete; }

    // The close button: while a run is on it asks first; confirming stops
    // the run after the photo in progress.
    QCoro::Task<> requestClose();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    QWidget *buildPhotos();
    QCoro::Task<> addPhotos();

    QPointer<WatermarkToolController> m_controller;
    QStackedWidget *m_pages = nullptr;
    WatermarkAddArea *m_addArea = nullptr;
    WatermarkPhotoStrip *m_strip = nullptr;
    QWidget *m_addPhotos = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_position = nullptr;
    QWidget *m_viewHolder = nullptr;
    WatermarkPhotoView *m_view = nullptr;
    IconButton *m_delete = nullptr;
    WatermarkSettingsPanel *m_settings = nullptr;
    bool m_closing = false;
    bool m_watchingEscape = false;
};

// Opens the batch watermark dialog over `context`'s window (the tools pane's card).
void openWatermarkToolDialog(QWidget *context = nullptr);
