#pragma once

#include "page/widget/pick/pick_photo_grid.h"

#include <QCoroTask>
#include <QWidget>

class PickCloseButton;
class PickCountButton;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// What both picking pages are (a project's drafts picked at the desk, a folder
// on disk): the title bar with the title, the move area, "已选 N 张" and the
// counts beside it, the page's action and the close button; under it the
// grid of photos, placed by the page. A tile tapped, opened or remarked goes
// to the page, which holds its controller by a lease.
class PickPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickPage)
public:
    static constexpr int kTitleHeight = 44;

    [[nodiscard]] PickPhotoGrid *grid() const { return m_grid; }
    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] PickCountButton *countButton() const { return m_count; }
    [[nodiscard]] PickCloseButton *closeButton() const { return m_close; }

    // "已选 N 张": the picks, or "尚未选择任何照片" while there are none.
    void openPicks();
    // The close button: asks first when leaving loses something (leaveQuestion).
    QCoro::Task<> requestClose();

protected:
    struct Action
    {
        QString text;
        QString name;
    };
    PickPage(const QString &name, PickPhotoGrid::Layout layout, Action action, QWidget *parent);

    [[nodiscard]] QVBoxLayout *column() const { return m_column; }
    [[nodiscard]] QAbstractButton *actionButton() const { return m_action; }
    // A count line beside "已选 N 张", before or after it.
    void addBesideCount(QWidget *line, bool before);

    // The photos picked; below zero without a controller.
    [[nodiscard]] virtual qint64 pickedCount() const = 0;
    virtual QWidget *picksPage() = 0;
    // The close button's question, with its words; none: leave without asking.
    struct LeaveQuestion
    {
        bool ask = false;
        QString content;
    };
    [[nodiscard]] virtual LeaveQuestion leaveQuestion() const = 0;
    // The action button.
    virtual void act() = 0;
    // A tile tapped (its pick toggled), opened (double tap) or its remark asked for.
    virtual void tapTile(int index) = 0;
    virtual void openTile(int index) = 0;
    virtual void remarkTile(int index) = 0;

private:
    QVBoxLayout *m_column;
    QHBoxLayout *m_row;
    QLabel *m_title;
    PickCountButton *m_count;
    QAbstractButton *m_action;
    PickCloseButton *m_close;
    PickPhotoGrid *m_grid;
};
