#pragma once

#include "page/widget/navigation/navigator.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class CategoryControllerBase;
class FitScrollArea;
class QAbstractButton;
class QPushButton;
class ReorderableWrap;
class TextButton;

// One category as a chip: a pencil, the title, and a small round "×" at the
// top-right corner. A tap on the chip renames; only the "×" removes.
class CategoryChip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryChip)
public:
    CategoryChip(qint64 id, const QString &title, QWidget *parent = nullptr);

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QAbstractButton *removeBadge() const { return m_remove; }
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void tapped();
    void removeTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qint64 m_id;
    QString m_title;
    QAbstractButton *m_remove;
    bool m_hover = false;
    bool m_pressed = false;
};

// The category dialogs ("编辑作品分类", "编辑套系分类"): the hint, the chips
// in a wrap that lets them be dragged to another place, "#添加" and "完成".
// Every change goes to the service at once; nothing waits for "完成". Its
// kind's category controller is held for as long as it is open.
class CategoryDialogBody final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryDialogBody)
public:
    // What the categories sort.
    enum class Kind
    {
        Portfolio,
        Combo
    };

    explicit CategoryDialogBody(Kind kind, QWidget *parent = nullptr);

    // In the common dialog frame, 600 x 600; a click outside does not close it.
    static RouteHandle open(Kind kind);

    [[nodiscard]] CategoryControllerBase *controller() const;
    [[nodiscard]] ReorderableWrap *chips() const { return m_chips; }
    [[nodiscard]] QList<CategoryChip *> chipWidgets() const;
    [[nodiscard]] TextButton *addLink() const { return m_add; }
    [[nodiscard]] QPushButton *doneButton() const { return m_done; }

    // "#添加": the name, then the creation.
    QCoro::Task<> addCategory();
    // A tap on a chip: the new name, then the rename.
    QCoro::Task<> renameCategory(qint64 id, QString title);
    // The chip's "×": the confirmation, then the removal.
    QCoro::Task<> removeCategory(qint64 id, QString title);
    // A chip dropped: the move when it landed on another place.
    void chipDropped(int from, int to);

private:
    void rebuild();

    QPointer<CategoryControllerBase> m_controller;
    QString m_itemsWord; // what the categories sort ("作品", "套系"), in the removal's confirmation
    FitScrollArea *m_scroll = nullptr;
    ReorderableWrap *m_chips;
    TextButton *m_add;
    QPushButton *m_done;
    QList<std::pair<qint64, QString>> m_shown;
};
