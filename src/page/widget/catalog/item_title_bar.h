#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class HomeController;
class QAbstractButton;
class NetworkImage;
class QHBoxLayout;
class QLabel;

// The title bar of a portfolio's or a package's page: back to the home page
// (asking first while its settings are unsaved), the cover and title, the
// page's own controls, "分享" (offering to save first) and the window buttons.
class ItemTitleBar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemTitleBar)
public:
    static constexpr int kTitleWidth = 360;

    [[nodiscard]] QLabel *titleLabel() const { return m_title; }

    // Back.
    QCoro::Task<> leave();
    // "分享": with settings unsaved, "继续", "保存并继续" or nothing.
    QCoro::Task<> share();

protected:
    // What the bar says of unsaved settings: on leaving ("你修改了作品设置尚未保存")
    // and on sharing ("当前项目设置尚未保存，是否继续分享？").
    struct Unsaved
    {
        QString onLeave;
        QString onShare;
    };
    // `home` names the photographer on the shared card.
    ItemTitleBar(const QString &name, Unsaved unsaved, HomeController *home, QWidget *parent);

    // The bar's row after the cover.
    [[nodiscard]] QHBoxLayout *row() const { return m_row; }
    // The title label, for the bar to place (in the row, or in a title group).
    [[nodiscard]] QLabel *makeTitle(QWidget *parent);
    // The move area, then "分享" (`spacingBefore` after the area).
    void addShareButton(QAbstractButton *shareButton, int spacingBefore);
    // The window buttons at the row's end.
    void addWindowButtons();
    // Shows the item's title, elided, and the first of its covers.
    void showItem(const QString &title, const QString &covers);

    [[nodiscard]] virtual bool hasUnsavedSettings() const = 0;
    // "保存并继续": true once saved.
    virtual QCoro::Task<bool> saveSettings() = 0;
    virtual void openShare(const HomeController *home) = 0;

private:
    Unsaved m_unsaved;
    QPointer<HomeController> m_home;
    QHBoxLayout *m_row;
    NetworkImage *m_cover;
    QLabel *m_title = nullptr;
};
