#pragma once

#include "controller/tools/delete_tool_controller.h"

#include <QListView>
#include <QPointer>
class MenuFlyout;
class TileTapResolver;
class ToolPhotoModel;
class ToolThumbs;

// The delete tool's grid: a centred wrap of 200 x 200 photo tiles with the
// file name below, 20 apart in a row and 40 between rows. A click selects
// (after the double-click wait), a double click opens the viewer, a right
// click offers "预览" and "勾选".
class DeleteToolGrid final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeleteToolGrid)
public:
    static constexpr int kTile = 200;
    static constexpr int kNameHeight = 40;
    static constexpr int kRowGap = 40;
    static constexpr int kColumnGap = 20;
    // Room below the last row for the floating selection box.
    static constexpr int kBottomRoom = 90;
    static constexpr int kTopRoom = 24;

    explicit DeleteToolGrid(DeleteToolController *controller, QWidget *parent = nullptr);

    void reload();
    [[nodiscard]] ToolPhotoModel *photoModel() const { return m_model; }
    [[nodiscard]] TileTapResolver *taps() const { return m_taps; }
    [[nodiscard]] MenuFlyout *menu() const { return m_menu; }
    void showMenu(int row, QPoint at);

signals:
    void previewRequested(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void press(QMouseEvent *event);
    void centreColumns();

    QPointer<DeleteToolController> m_controller;
    ToolPhotoModel *m_model;
    ToolThumbs *m_thumbs;
    TileTapResolver *m_taps;
    MenuFlyout *m_menu;
};
