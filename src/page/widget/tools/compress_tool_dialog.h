#pragma once

#include "controller/tools/compress_tool_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/tools/tool_widgets.h"

#include <QCoroTask>
#include <QPointer>
class CompressToolGrid;
class MenuFlyout;
class PhotoNumberBox;
class PhotoSizeBox;
class QAbstractButton;
class QComboBox;
class QLabel;
class QSlider;
class QStackedWidget;

// "批量压缩": photos on the left (a drop zone while there are none), the
// settings, the destination and the start or result on the right.
class CompressToolDialog final : public CommonDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompressToolDialog)
public:
    static constexpr int kMaxWidth = 1000;
    static constexpr int kMaxHeight = 660;
    static constexpr int kRightWidth = 260;

    explicit CompressToolDialog(QWidget *parent = nullptr);

    // A modal route: a click beside it does nothing, Esc closes it at once.
    static RouteHandle open();

    [[nodiscard]] CompressToolController *controller() const { return m_controller; }
    [[nodiscard]] CompressToolGrid *grid() const { return m_grid; }
    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] QComboBox *qualityBox() const { return m_quality; }
    [[nodiscard]] QSlider *sizeSlider() const { return m_sizeSlider; }
    [[nodiscard]] PhotoSizeBox *sizeBox() const { return m_sizeBox; }
    [[nodiscard]] QSlider *parallelSlider() const { return m_parallelSlider; }
    [[nodiscard]] PhotoNumberBox *parallelBox() const { return m_parallelBox; }
    [[nodiscard]] QAbstractButton *startButton() const { return m_start; }
    [[nodiscard]] QAbstractButton *openResultButton() const { return m_openResult; }
    [[nodiscard]] MenuFlyout *addMenu() const { return m_menu; }
    [[nodiscard]] bool showsDropZone() const;

    // The close button: asks first while photos wait or compress.
    QCoro::Task<> requestClose();
    // The tile's "删除": asks, then removes.
    QCoro::Task<> confirmRemove(int row);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QWidget *buildLeft();
    QWidget *buildRight();
    QWidget *buildSettings(QWidget *parent);
    void refresh();

    QPointer<CompressToolController> m_controller;
    MenuFlyout *m_menu = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_summary = nullptr;
    QStackedWidget *m_left = nullptr;
    CompressToolGrid *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QComboBox *m_quality = nullptr;
    QSlider *m_sizeSlider = nullptr;
    QLabel *m_sizeLabel = nullptr;
    PhotoSizeBox *m_sizeBox = nullptr;
    QSlider *m_parallelSlider = nullptr;
    QLabel *m_parallelLabel = nullptr;
    PhotoNumberBox *m_parallelBox = nullptr;
    ToolWidgets::PathBox *m_destination = nullptr;
    QAbstractButton *m_destinationButton = nullptr;
    QAbstractButton *m_start = nullptr;
    QAbstractButton *m_openResult = nullptr;
    quint64 m_itemsRevision = ~quint64(0);
    int m_shownStatus = 0;
    // Ten workers report as they finish: the dialog redraws once per turn of the loop.
    ToolWidgets::RefreshOnce m_refresh{this, [this] { refresh(); }};
};
