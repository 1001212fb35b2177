#pragma once

#include "controller/controller.h"
#include "model/local_photo.h"
#include "model/project_setting.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

// Picking from a folder on disk, with no project: the folder's photos with
// their star ratings, picks, tags and remarks in memory only. Of the service
// it reads the global project preset (its tags and remark switch).
class SelectController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectController)
public:
    // Files read at once by the import; their order in the list is kept.
    static constexpr int kImportWindow = 4;

    explicit SelectController(QObject *view = nullptr);
    ~SelectController() override;

    void onInit() override;
    void onClose() override;

    [[nodiscard]] const std::optional<QString> &folderPath() const { return m_folderPath; }
    [[nodiscard]] const std::optional<ProjectSetting> &projectSetting() const { return m_projectSetting; }
    [[nodiscard]] const QList<LocalPhoto> &photoList() const { return m_photoList; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }
    // The picked photos in the order of photoList.
    [[nodiscard]] QList<LocalPhoto> selectedPhotoList() const;
    [[nodiscard]] int getSelectedCount() const;
    [[nodiscard]] const LocalPhoto *findPhoto(const QString &path) const;
    // The remark box and tags are offered only with a preset that has them.
    [[nodiscard]] bool offersRemark() const;

    QCoro::Task<> loadSetting();
    // Lists `folder` on a worker and imports what it holds; false (and a
    // warning) when it holds no photo file.
    QCoro::Task<bool> chooseFolder(QObject *context, QString folder);
    // Imports `files` of `folder` in order, reading each one's rating on a
    // worker; `names` are their names as the folder's listing shows them
    // (none: read from the paths).
    QCoro::Task<> loadPhotos(QString folder, QStringList files, QStringList names = {});
    // Toggles the pick of the photo with the same path.
    bool check(QObject *context, const LocalPhoto &photo);
    // The remark dialog saved on a photo.
    void setNotes(const QString &path, std::optional<QString> tags, std::optional<QString> remark);

private:
    LocalPhoto *photoByPath(const QString &path);

    std::optional<QString> m_folderPath;
    std::optional<ProjectSetting> m_projectSetting;
    QList<LocalPhoto> m_photoList;
    bool m_loading = false;
    int m_total = 0;
    bool m_cancelled = false;
};
