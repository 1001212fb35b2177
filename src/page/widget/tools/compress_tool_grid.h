#pragma once

#include "controller/tools/compress_tool_controller.h"

#include <QListView>
#include <QPointer>
class ToolPhotoModel;
class ToolThumbs;

// The batch's photos, five square tiles a row, 15 apart: each shows its
// thumbnail and, once the run has started, its status; while idle the tile
// under the pointer shows the file's name and size and a "删除" button.
class CompressToolGrid final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompressToolGrid)
public:
    static constexpr int kColumns = 5;
    static constexpr int kGap = 15;

    explicit CompressToolGrid(CompressToolController *controller, QWidget *parent = nullptr);

    void reload();
    [[nodiscard]] ToolPhotoModel *photoModel() const { return m_model; }
    [[nodiscard]] int tileSide() const { return m_side; }
    // Where the hover layer's "删除" sits in a tile's rectangle.
    [[nodiscard]] static QRect removeButtonRect(const QRect &tile);

signals:
    // The tile's "删除" was pressed (the dialog asks before removing).
    void removeRequested(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void relayoutTiles();

    QPointer<CompressToolController> m_controller;
    ToolPhotoModel *m_model;
    ToolThumbs *m_thumbs;
    int m_side = 120;
};
