#pragma once

#include "page/widget/navigation/navigator.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class CodeCard;
class HomeController;
class ItemCodeCard;
class ItemListControllerBase;
class ListCodeCard;
class QComboBox;
class QPushButton;

// What the share dialogs of one kind (portfolios or packages, share_kinds.h)
// say, how they are named, and where they ask for the codes.
struct ShareKind
{
    QString itemFilePrefix; // "作品-": the saved item card is "作品-<title>.png"
    QString selectTitle;    // "选择需要分享的作品分类"
    QString listTitle;      // "分享作品集"
    QString listHint;       // "使用微信扫码观看作品"
    QString listFilePrefix; // "作品集分享_": then the time to the millisecond
    QString itemDialogName; // the dialogs' object names
    QString selectName;
    QString listName;
    // The mini-program code of one item, and of the list at a category bar's index.
    QCoro::Task<std::optional<QString>> (*itemCode)(qint64 id);
    QCoro::Task<std::optional<QString>> (*listCode)(qint64 tab);
};

// The dialog of one item's code: its card and "保存到本地" under it, on no
// frame of its own. It asks for the code once as it opens; a reply that comes
// after it has closed is dropped. Opened from a card's "分享" and the item
// page's share button.
class ItemQrCodeDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemQrCodeDialog)
public:
    static constexpr int kMaxWidth = 360;
    static constexpr int kMaxHeight = 550;

    // `home` names the photographer on the card ("来源：<nickname>").
    ItemQrCodeDialog(const ShareKind &kind, qint64 id, const QString &cover, const QString &title, const QString &desc,
                     const HomeController *home, QWidget *parent = nullptr);
    // A portfolio's or a package's, in the window-drag area; a click outside closes it.
    template <class Item> static RouteHandle open(const ShareKind &kind, const Item &item, const HomeController *home)
    {
        return openFramed(
            new ItemQrCodeDialog(kind, item.id, item.cover, item.title, item.desc.value_or(QString()), home));
    }

    [[nodiscard]] ItemCodeCard *card() const { return m_card; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    // "作品-<title>.png".
    [[nodiscard]] QString suggestedName() const;
    // "保存到本地": true when the picture was written.
    QCoro::Task<bool> saveToLocal();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static RouteHandle openFramed(ItemQrCodeDialog *dialog);

    QString m_fileName;
    ItemCodeCard *m_card;
    QPushButton *m_save;
    QImage m_shadow;
    QSize m_shadowFor;
};

// The category choice before a list is shared: "分类：" with every entry of
// the pane's category bar (its first, "全部…", included), set to the one the
// pane shows; "立即分享" closes it and opens the list's code.
class SelectCategoryToShare final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectCategoryToShare)
public:
    // Reads the categories of `controller` (none when it is not there).
    SelectCategoryToShare(ItemListControllerBase *controller, const ShareKind &kind, QWidget *parent = nullptr);
    // In a dialog frame titled with the kind's selectTitle.
    static RouteHandle open(ItemListControllerBase *controller, const ShareKind &kind);

    [[nodiscard]] int chosenIndex() const { return m_chosen; }
    [[nodiscard]] QComboBox *categoryBox() const { return m_box; }
    [[nodiscard]] QPushButton *shareButton() const { return m_share; }
    void choose(int index);
    // "立即分享".
    void shareNow();

private:
    const ShareKind &m_kind;
    QComboBox *m_box;
    QPushButton *m_share;
    int m_chosen = 0;
};

// The code of a whole list ("tab" = the chosen index of the category bar) on
// its card, with "保存到本地" under it.
class ListShare final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListShare)
public:
    ListShare(const ShareKind &kind, int tab, QWidget *parent = nullptr);
    // In a dialog frame titled with the kind's listTitle.
    static RouteHandle open(const ShareKind &kind, int tab);

    [[nodiscard]] int tab() const { return m_tab; }
    [[nodiscard]] ListCodeCard *card() const { return m_card; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    // "作品集分享_20240510093005123.png": the moment of asking, to the millisecond.
    [[nodiscard]] QString suggestedName() const;
    QCoro::Task<bool> saveToLocal();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_filePrefix;
    int m_tab;
    ListCodeCard *m_card;
    QPushButton *m_save;
};
