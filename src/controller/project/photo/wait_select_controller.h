#pragma once

#include "controller/project/photo/photo_pane_controller.h"

#include <QPair>

// The controller of the drafts pane ("全部底片"): the pane machinery plus the
// picking order, recommending and the Space key. A refresh also drops the selection.
class WaitSelectController final : public PhotoPaneController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaitSelectController)
public:
    explicit WaitSelectController(qint64 projectId, QObject *context = nullptr);

    [[nodiscard]] Kind kind() const override { return Kind::Drafts; }
    // The sort choices, in their order: label and order type.
    [[nodiscard]] static const QList<QPair<QString, int>> &orderTypes();

    // Every chosen draft is recommended (true for none).
    [[nodiscard]] bool isAllRecommend() const;
    QCoro::Task<> recommendPhotos();
    QCoro::Task<> unRecommendPhotos();
    // Recommends the chosen drafts (on) or withdraws their recommendation.
    QCoro::Task<> setRecommend(bool on);
    // Withdraws when all are recommended, else recommends.
    QCoro::Task<> toggleRecommend();
    // Sends the order (force: a new random order) and, when taken, reloads.
    QCoro::Task<> changeOrder(int orderType, bool force);

    void handleKeys() override;

protected:
    QCoro::Task<std::optional<RecordList<PhotoDraft>>> fetchPage(qint64 offset) override;
    bool clearsSelectionOnRefresh() const override { return true; }
    QString uploadEvent() const override { return Events::uploadDraftSuccess; }
    QCoro::Task<Result<bool>> removeCall(QList<qint64> ids) override;
};
