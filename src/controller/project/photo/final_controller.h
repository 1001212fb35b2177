#pragma once

#include "controller/project/photo/photo_pane_controller.h"
#include "model/photo_final.h"

// The controller of the finals pane ("精修片"): no notifications, a delete
// that either went or failed, and the cover is the photo right-clicked.
class FinalController final : public PhotoPaneController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinalController)
public:
    explicit FinalController(qint64 projectId, QObject *context = nullptr);

    [[nodiscard]] Kind kind() const override { return Kind::Finals; }
    // A final as the panes hold it.
    [[nodiscard]] static PhotoDraft asPhoto(const PhotoFinal &final);

protected:
    QCoro::Task<std::optional<RecordList<PhotoDraft>>> fetchPage(qint64 offset) override;
    bool followsNotifications() const override { return false; }
    QString uploadEvent() const override { return Events::uploadFinalSuccess; }
    QCoro::Task<Result<bool>> removeCall(QList<qint64> ids) override;
    void reportRemoval(const Result<bool> &result) override;
    bool removalLanded(const QString &code) const override;
    std::optional<PhotoDraft> photoOf(const QVariant &value) const override;
    bool coverIsFirstSelected() const override { return false; }
};
