#pragma once

#include "controller/home_controller.h"
#include "page/widget/navigation/navigator.h"

#include <QPointer>
#include <QWidget>
class MyPackList;
class ProgressBar;
class QLabel;
class QPushButton;

// The storage pane ("存储空间管理"): the quota used and the total, a bar, the
// default quota and the extension above it, "购买容量 " and "查看详细 ", and
// the held packs. The figures are the home controller's photographer.
class StoragePane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoragePane)
public:
    // `home` holds the photographer's storage.
    explicit StoragePane(HomeController *home, QWidget *parent = nullptr);

    [[nodiscard]] MyPackList *packList() const { return m_packs; }
    [[nodiscard]] ProgressBar *bar() const { return m_bar; }
    [[nodiscard]] QLabel *usedText() const { return m_used; }
    [[nodiscard]] QLabel *totalText() const { return m_total; }
    [[nodiscard]] QLabel *defaultText() const { return m_default; }
    [[nodiscard]] QLabel *extensionText() const { return m_extension; }
    [[nodiscard]] QPushButton *buyButton() const { return m_buy; }

    // "哪些内容会占用存储空间？", closed by "我知道了" or a click outside.
    static RouteHandle openInfoDialog();

private:
    void refresh();

    QPointer<HomeController> m_home;
    QLabel *m_used;
    QLabel *m_total;
    ProgressBar *m_bar;
    QLabel *m_default;
    QLabel *m_extension;
    QPushButton *m_buy;
    MyPackList *m_packs;
};
