#pragma once

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class MenuFlyout;
class WatermarkToolController;

// The square add box of an empty photo list: a green plus on a raised tile.
class AddPhotoBox final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddPhotoBox)
public:
    static constexpr int kSide = 220;
    explicit AddPhotoBox(QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }
    [[nodiscard]] QPoint lastPress() const { return m_press; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPoint m_press;
};

// What the tool shows while it has no photo: the add box, which opens a menu
// ("选择文件夹", "选择文件") at the pointer, and a drop target for files and
// folders over the whole area (only while the tool is idle).
class WatermarkAddArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatermarkAddArea)
public:
    explicit WatermarkAddArea(WatermarkToolController *controller, QWidget *parent = nullptr);
    ~WatermarkAddArea() override;

    [[nodiscard]] AddPhotoBox *addBox() const { return m_box; }
    [[nodiscard]] MenuFlyout *menu() const { return m_menu; }

    // The menu's entries.
    QCoro::Task<> chooseFolder();
    QCoro::Task<> chooseFiles();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QCoro::Task<> addDropped(QStringList paths);

    QPointer<WatermarkToolController> m_controller;
    AddPhotoBox *m_box;
    MenuFlyout *m_menu;
};

// What the photographer gave the tool: a folder or a drop (the photos
// among them), or files chosen in the dialog (each taken as it is).
enum class GivenPhotos
{
    Folder,
    Drop,
    Files
};

// Adds the photos among `paths` (a folder's one level deep) to the tool,
// gathered on a worker, or says while `view` is shown why there are none:
// the folder holds none ("未找到任何相应的图片文件"; a drop says nothing
// then), cannot be read, or bears a name the dialog could not carry.
QCoro::Task<> addChosen(QPointer<WatermarkToolController> controller, QPointer<QWidget> view, QStringList paths,
                        GivenPhotos given);
