#pragma once

#include "page/widget/custom/content_dialog.h"
#include "page/widget/navigation/navigator.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class MultiLineTextBox;
class QLineEdit;
class QPushButton;

// The frame of the name dialogs of portfolios, packages and categories: a
// title, a one-line name box (focused on opening, at most 20 characters), an
// optional description box below it, and "取消" / "确定". Enter in the name
// box is "确定". Shown inside the window-drag area, at most 368 wide.
class NameDialog : public ContentDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NameDialog)
public:
    static constexpr int kNameMaxLength = 20;
    static constexpr int kDescMaxLength = 300;

    [[nodiscard]] QLineEdit *nameBox() const { return m_name; }
    // Nothing when the dialog has no description box.
    [[nodiscard]] MultiLineTextBox *descBox() const { return m_desc; }
    [[nodiscard]] QPushButton *confirmButton() const { return m_confirm; }

    // "确定".
    virtual void submit() = 0;

    // Makes the record a new-item dialog asks for, from the name and the
    // description as typed: what it made, or nothing (its controller has
    // said why over the window).
    using Maker = std::function<QCoro::Task<std::optional<QVariant>>(QString name, QString desc)>;
    [[nodiscard]] bool isMaking() const { return m_making; }

protected:
    // An empty `descPlaceholder` leaves the description box out.
    NameDialog(const QString &title, const QString &namePlaceholder, const QString &descPlaceholder,
               QWidget *parent = nullptr);

    // Closes the dialog's route with `result`.
    void closeWith(const QVariant &result = {});
    // Makes the record through `maker` while the dialog stays, one at a time
    // under the loading ring: made, the dialog closes with it; not made
    // ("网络不佳", a refusal, an earlier request not told yet), it stays with
    // what was typed, for another try.
    void make(const Maker &maker, const QString &name, const QString &desc);
    // A warning bar over the window.
    void warn(const QString &text);
    // The end of an edit's save, with the dialog gone or not: shown, it says
    // "修改失败，请稍后再试" and stays, or closes and says "修改成功" over the
    // window. Returns `saved`.
    static bool settleEdit(QPointer<NameDialog> dialog, bool saved);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<> makeThenClose(QPointer<NameDialog> self, Maker maker, QString name, QString desc);

    bool m_making = false;
    QLineEdit *m_name;
    MultiLineTextBox *m_desc = nullptr;
    QPushButton *m_confirm;
};

namespace catalog {

// The edit dialogs of a portfolio and of a package: the fields as they stand
// are saved by the kind's saver (true when the service took them), one save
// at a time; a blank name is refused with `nameMissing`. A failed save says
// "修改失败，请稍后再试" and stays; a saved one closes, says "修改成功" and
// announces `updatedEvent` with the id.
class ItemEditDialog : public NameDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemEditDialog)
public:
    using Saver = QCoro::Task<bool> (*)(qint64 id, QString title, QString desc);

    void submit() override;
    [[nodiscard]] bool isSaving() const { return m_saving; }

protected:
    struct Kind
    {
        QString title;
        QString namePlaceholder;
        QString descPlaceholder; // empty: no description box
        QString nameMissing;
        QString updatedEvent;
        Saver save = nullptr;
    };
    ItemEditDialog(const Kind &kind, qint64 id, QWidget *parent);

private:
    static QCoro::Task<> save(QPointer<ItemEditDialog> self, qint64 id, QString title, QString desc);

    const Kind m_kind;
    const qint64 m_id;
    bool m_saving = false;
};

} // namespace catalog

// Shows `dialog` as a modal route (a click outside does not close it) in the
// window-drag area, with its name box focused.
RouteHandle openNameDialog(NameDialog *dialog);

namespace catalog {

// "新建分类" (no name at first) or "修改分类名称" (the current title at first):
// "确定" closes with the name as typed when it is not blank, and otherwise
// says "请填写分类名称" and stays; given a maker, the new-category dialog
// makes the category itself and stays open until it is made. Closed any
// other way, it gives nothing. Both kinds of categories use these, the same
// in every text and rule.
class CategoryNameDialog final : public NameDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryNameDialog)
public:
    // Without a current title it is the new-category dialog.
    explicit CategoryNameDialog(std::optional<QString> currentTitle = std::nullopt, Maker maker = {},
                                QWidget *parent = nullptr);

    void submit() override;

    // Shows the dialog; the accepted name, or nothing.
    static QCoro::Task<std::optional<QString>> open(std::optional<QString> currentTitle = std::nullopt);
    // The new-category dialog that makes the category through `maker`; the
    // name made, or nothing.
    static QCoro::Task<std::optional<QString>> openToMake(Maker maker);
    // The new-category dialog that makes the category through `controller`'s
    // createCat(name); the name made, or nothing.
    template <class Controller> static QCoro::Task<std::optional<QString>> openToMakeIn(QPointer<Controller> controller)
    {
        // Named before the wait: g++ 12 frees a temporary inside an awaited call twice.
        Maker maker = std::bind_front(&CategoryNameDialog::makeIn<Controller>, std::move(controller));
        QCoro::Task<std::optional<QString>> asking = openToMake(std::move(maker));
        co_return co_await std::move(asking);
    }

private:
    template <class Controller>
    static QCoro::Task<std::optional<QVariant>> makeIn(QPointer<Controller> controller, QString name, QString)
    {
        if (!controller || name.isEmpty())
            co_return std::nullopt;
        QCoro::Task<bool> making = controller->createCat(name);
        const bool made = co_await std::move(making);
        if (!made)
            co_return std::nullopt;
        co_return QVariant(name);
    }

    Maker m_maker;
};

} // namespace catalog
