#pragma once

#include "controller/project/photo/photo_pane_controller.h"
#include "utils/pick_tags.h"

#include <chrono>

// The controller of the client's picks pane ("已选片"): every pick at once,
// the tag statistics and the tag filter, the export of the shown names and
// what the quick split is handed. No delete, no recommend.
class SelectedController final : public PhotoPaneController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectedController)
public:
    static constexpr int kAllPicks = 9999;
    static constexpr std::chrono::milliseconds kSavedNoticeDelay{200};

    explicit SelectedController(qint64 projectId, QObject *context = nullptr);

    [[nodiscard]] Kind kind() const override { return Kind::Picks; }
    [[nodiscard]] const QList<PhotoDraft> &shownList() const override { return m_filtered; }
    [[nodiscard]] const QList<PickTags::Count> &tagList() const { return m_tags; }
    // The chosen tag; none for every pick.
    [[nodiscard]] const std::optional<QString> &currentTag() const { return m_currentTag; }

    void changeTag(const std::optional<QString> &name);
    // Why the export and the quick split cannot run now, or nothing when they can.
    [[nodiscard]] QString handOverBlocker() const;
    // The file name the save dialog proposes: the title, "_", the time in ms, ".txt".
    [[nodiscard]] QString exportFileName() const;
    // Writes the names of the shown picks (one a line, UTF-8, no mark, no final
    // line break) to `path`, off the UI loop; says "已保存" or that it failed.
    QCoro::Task<bool> exportTxt(QString path);

protected:
    QCoro::Task<std::optional<RecordList<PhotoDraft>>> fetchPage(qint64 offset) override;
    bool isPaged() const override { return false; }
    QCoro::Task<Result<bool>> removeCall(QList<qint64> ids) override;
    void afterLoad() override;

private:
    void filterPhotoList();
    void noticeSaved();

    QList<PhotoDraft> m_filtered;
    QList<PickTags::Count> m_tags;
    std::optional<QString> m_currentTag;
};
