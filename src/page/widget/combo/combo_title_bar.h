#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ComboDetailController;
class HomeController;
class NetworkImage;
class QLabel;
class QPushButton;

// The package page's title bar: back (with the guard of unsaved settings),
// the cover and title, "分享", "保存" while something is unsaved, and the
// window buttons.
class ComboTitleBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboTitleBar)
public:
    // `home` names the photographer on the shared card.
    ComboTitleBar(ComboDetailController *controller, HomeController *home, QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *saveButton() const { return m_save; }

    QCoro::Task<> leave();
    QCoro::Task<> share();
    QCoro::Task<> save();

private:
    void refresh();

    QPointer<ComboDetailController> m_controller;
    QPointer<HomeController> m_home;
    NetworkImage *m_cover = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_save = nullptr;
};
