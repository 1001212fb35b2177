#pragma once

#include "controller/tools/delete_tool_controller.h"

#include <QPointer>
#include <QWidget>
class DeleteToolGrid;
class QAbstractButton;
class QLabel;
class QStackedWidget;

// "同步删片工具": a folder's JPEG and PNG photos in a grid; the selected ones
// go, with every file of the folder of the same base name, on "一键删除".
class DeleteToolPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeleteToolPage)
public:
    explicit DeleteToolPage(QWidget *parent = nullptr);

    [[nodiscard]] DeleteToolController *controller() const { return m_controller; }
    [[nodiscard]] DeleteToolGrid *grid() const { return m_grid; }
    [[nodiscard]] QAbstractButton *chooseBox() const { return m_choose; }
    [[nodiscard]] QAbstractButton *deleteButton() const { return m_delete; }
    [[nodiscard]] QLabel *selectedText() const { return m_selected; }
    [[nodiscard]] bool showsGrid() const;
    // Pushes the viewer at that photo.
    void openGallery(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeSelectionBox();

    QPointer<DeleteToolController> m_controller;
    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QAbstractButton *m_choose = nullptr;
    DeleteToolGrid *m_grid = nullptr;
    QWidget *m_selectionBox = nullptr;
    QLabel *m_selected = nullptr;
    QAbstractButton *m_delete = nullptr;
    quint64 m_photosRevision = ~quint64(0);
};
