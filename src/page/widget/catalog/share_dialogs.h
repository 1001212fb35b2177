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

// What the share dialogs of one kind (portfolios or packages) say and ask.
struct ShareKind
{
    QString itemFilePrefix; // "作品-": the saved item card is "作品-<title>.png"
    QString selectTitle;    // "选择需要分享的作品分类"
    QString listTitle;      // "分享作品集"
    QString listHint;       // "使用微信扫码观看作品"
    QString listFilePrefix; // "作品集分享_": then the time to the millisecond
};

// The dialog of one item's code: its card and "保存到本地" under it, on no
// frame of its own. It asks for the code once as it opens; a reply that comes
// after it has closed is dropped.
class ItemQrCodeDialog : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemQrCodeDialog)
public:
    static constexpr int kMaxWidth = 360;
    static constexpr int kMaxHeight = 550;

    [[nodiscard]] ItemCodeCard *card() const { return m_card; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    // "作品-<title>.png".
    [[nodiscard]] QString suggestedName() const;
    // "保存到本地": true when the picture was written.
    QCoro::Task<bool> saveToLocal();

protected:
    // `home` names the photographer on the card ("来源：<nickname>").
    ItemQrCodeDialog(const QString &filePrefix, const QString &cover, const QString &title, const QString &desc,
                     const HomeController *home, QWidget *parent);

    // Asks for the code (started by the subclass once it is built).
    void loadCode(QCoro::Task<std::optional<QString>> reply);
    // Shows `dialog` in the window-drag area; a click outside closes it.
    static RouteHandle openFramed(ItemQrCodeDialog *dialog);

    void paintEvent(QPaintEvent *event) override;

private:
    QString m_fileName;
    ItemCodeCard *m_card;
    QPushButton *m_save;
    QImage m_shadow;
    QSize m_shadowFor;
};

// The category choice before a list is shared: "分类：" with every entry of
// the pane's category bar (its first, "全部…", included), set to the one the
// pane shows; "立即分享" closes it and opens the list's code.
class SelectCategoryToShare : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectCategoryToShare)
public:
    [[nodiscard]] int chosenIndex() const { return m_chosen; }
    [[nodiscard]] QComboBox *categoryBox() const { return m_box; }
    [[nodiscard]] QPushButton *shareButton() const { return m_share; }
    void choose(int index);
    // "立即分享".
    void shareNow();

protected:
    // Reads the categories of `controller` (none when it is not there).
    SelectCategoryToShare(ItemListControllerBase *controller, QWidget *parent);
    // Shows `dialog` in a dialog frame titled `title`.
    static RouteHandle openFramed(SelectCategoryToShare *dialog, const QString &title);
    // Opens the list's code for the chosen index.
    virtual void openShare(int index) = 0;

private:
    QComboBox *m_box;
    QPushButton *m_share;
    int m_chosen = 0;
};

// The code of a whole list ("tab" = the chosen index of the category bar) on
// its card, with "保存到本地" under it.
class ListShare : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListShare)
public:
    [[nodiscard]] int tab() const { return m_tab; }
    [[nodiscard]] ListCodeCard *card() const { return m_card; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    // "作品集分享_20240510093005123.png": the moment of asking, to the millisecond.
    [[nodiscard]] QString suggestedName() const;
    QCoro::Task<bool> saveToLocal();

protected:
    ListShare(const ShareKind &kind, int tab, QWidget *parent);
    // Shows `dialog` in a dialog frame titled `title`.
    static RouteHandle openFramed(ListShare *dialog, const QString &title);
    void loadCode(QCoro::Task<std::optional<QString>> reply);
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_filePrefix;
    int m_tab;
    ListCodeCard *m_card;
    QPushButton *m_save;
};
