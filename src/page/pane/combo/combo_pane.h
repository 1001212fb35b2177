#pragma once

#include "page/widget/catalog/item_list_pane.h"

class ComboController;

// The pane "我的套系" (navigation index 4): the packages of the current
// category with the create tile first. Registers ComboController (the first
// registration wins).
class ComboPane final : public ItemListPane
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboPane)
public:
    explicit ComboPane(QWidget *parent = nullptr);

    [[nodiscard]] ComboController *controller() const;

    // The create flow: "创建套系", the creation in the current category, the
    // whole package fetched, then its page while `view` is still shown.
    static QCoro::Task<> toCreateCombo(QPointer<QWidget> view, QPointer<ComboController> controller);

protected:
    QWidget *makeCard(QWidget *parent) override;
    void bindCard(QWidget *card, int index) override;
    void createFlow() override;
    void openCategories() override;
    void openPresets() override;
    void openShare() override;
};
