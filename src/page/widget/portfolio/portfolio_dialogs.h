#pragma once

#include "model/portfolio.h"
#include "page/widget/catalog/name_dialog.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class PortfolioController;

namespace portfolio {

// "创建作品": the name and the description, both required (not blank).
// "确定" creates the portfolio in the list's current category through
// `controller`, one create at a time: a made one closes the dialog with it;
// a failed one keeps the dialog and what was typed (the controller says why).
class NewDialog final : public NameDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewDialog)
public:
    explicit NewDialog(PortfolioController *controller, QWidget *parent = nullptr);

    void submit() override;
    [[nodiscard]] bool isSaving() const { return m_saving; }

    // Shows the dialog; the portfolio made, or nothing when it was closed otherwise.
    static QCoro::Task<std::optional<Portfolio>> open(PortfolioController *controller);

private:
    static QCoro::Task<> create(QPointer<NewDialog> self, QPointer<PortfolioController> controller, QString title,
                                QString desc);

    QPointer<PortfolioController> m_controller;
    bool m_saving = false;
};

// "编辑作品": the portfolio's name and description, saved with the texts as
// they stand (ItemEditDialog); a saved one announces "portfolioUpdated".
class EditDialog final : public catalog::ItemEditDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditDialog)
public:
    explicit EditDialog(const Portfolio &portfolio, QWidget *parent = nullptr);

    static RouteHandle open(const Portfolio &portfolio);
};

} // namespace portfolio
