#pragma once

#include "page/widget/catalog/item_list_pane.h"

#include <QPointer>

class ComboController;
class HomeController;

// The pane "我的套系" (navigation index 4): the packages of the current
// category with the create tile first. Registers ComboController (the first
// registration wins).
class ComboPane final : public ItemListPane
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboPane)
public:
    explicit ComboPane(HomeController *home, QWidget *parent = nullptr);

    [[nodiscard]] ComboController *controller() const;

    // The create flow: "创建套系", the creation in the current category, the
    // whole package fetched, then its page while `view` is still shown.
    // The new-package dialog's maker: the package made, as a QVariant.
    static QCoro::Task<std::optional<QVariant>> makeCombo(QPointer<ComboController> controller, QString title,
                                                          QString desc);
    static QCoro::Task<> toCreateCombo(QPointer<QWidget> view, QPointer<ComboController> controller,
                                       QPointer<HomeController> home);

protected:
    QWidget *makeCard(QWidget *parent) override;
    void bindCard(QWidget *card, int index) override;
    void createFlow() override;
};
