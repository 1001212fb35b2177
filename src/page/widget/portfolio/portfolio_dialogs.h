#pragma once

#include "model/portfolio.h"
#include "page/widget/catalog/name_dialog.h"

#include <QCoroTask>
#include <QVariantMap>

#include <optional>

namespace portfolio {

// "创建作品": the name and the description, both required (not blank). It
// sends nothing: it closes with {"title", "desc"} as typed, and its opener
// creates the portfolio.
class NewDialog final : public NameDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewDialog)
public:
    static inline const QString kTitleKey = QStringLiteral("title");
    static inline const QString kDescKey = QStringLiteral("desc");

    explicit NewDialog(QWidget *parent = nullptr);

    void submit() override;

    // Shows the dialog; its texts, or nothing when it was closed otherwise.
    static QCoro::Task<std::optional<QVariantMap>> open();
};

// "编辑作品": the portfolio's name and description, saved with the texts as
// they stand. A blank name is refused as in NewDialog. A failed save says
// "修改失败，请稍后再试" and stays; a saved one closes, says "修改成功" and
// announces "portfolioUpdated" with the id.
class EditDialog final : public NameDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditDialog)
public:
    explicit EditDialog(const Portfolio &portfolio, QWidget *parent = nullptr);

    void submit() override;
    [[nodiscard]] bool isSaving() const { return m_saving; }

    static RouteHandle open(const Portfolio &portfolio);

private:
    static QCoro::Task<> save(QPointer<EditDialog> self, qint64 id, QString title, QString desc);

    const qint64 m_id;
    bool m_saving = false;
};

} // namespace portfolio
