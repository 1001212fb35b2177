#pragma once

#include "controller/tools/filter_tool_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/tools/tool_widgets.h"

#include <QPointer>

class FilterToolLeft;
class FilterToolSettings;
class MenuFlyout;

// "快速分片": the split dialog, the only view of FilterToolController. It is
// opened from the tools pane (no inputs), a project's picks pane (its
// drafts and project id) and a local picking run (its picks and folder as
// both source and destination).
class FilterToolDialog final : public CommonDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilterToolDialog)
public:
    static constexpr int kMaxWidth = 1060;
    static constexpr int kMaxHeight = 660;

    FilterToolDialog(std::optional<QList<PhotoDraft>> drafts, std::optional<qint64> projectId,
                     std::optional<QList<LocalPhoto>> localPhotos, std::optional<QString> srcPath,
                     std::optional<QString> desPath, QWidget *parent = nullptr);
    explicit FilterToolDialog(FilterToolController::Inputs inputs, QWidget *parent = nullptr);

    // Shows the dialog as a modal route that a click beside it never closes;
    // Esc closes it at once only when `escapeCloses` (the tools pane's way).
    static RouteHandle open(FilterToolController::Inputs inputs, bool escapeCloses);

    [[nodiscard]] FilterToolController *controller() const { return m_controller; }
    [[nodiscard]] FilterToolLeft *left() const { return m_left; }
    [[nodiscard]] FilterToolSettings *settings() const { return m_settings; }
    [[nodiscard]] MenuFlyout *uploadMenu() const { return m_menu; }

    // The add menu of the "从已有JPG获取文件名" box, at a point of the screen.
    void showUploadMenu(QPoint global);
    // The close button: asks first while a run is going.
    QCoro::Task<> requestClose();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<FilterToolController> m_controller;
    FilterToolLeft *m_left = nullptr;
    FilterToolSettings *m_settings = nullptr;
    MenuFlyout *m_menu = nullptr;
    // A run tells its views after every file: the dialog redraws once per turn of the loop.
    ToolWidgets::RefreshOnce m_refresh{this, [this] { refresh(); }};
};
