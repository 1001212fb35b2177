#pragma once

#include "model/local_photo.h"
#include "model/photo_draft.h"
#include "model/project.h"
#include "page/widget/common/common_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

class FlowLayout;
class MultiLineTextBox;
class ProjectLocalSelectController;
class ProjectLocalSelectedController;
class QLabel;
class SelectController;

// Tags from a fixed list and a retouching remark for one photo of a picking
// run. The on-site twin (a draft of a project) saves to the service and
// picks an unpicked draft that gains tags or a remark; the local twin (a
// photo of a folder) saves in the run's records. Opened from a picks-only
// gallery, it also updates that gallery's copy of the photo.
class PhotoRemarkDialog final : public CommonDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoRemarkDialog)
public:
    static constexpr int kMaxRemark = 140;

    // On site: `run` is the project's picking run; `picks` the picks-only
    // gallery's list when opened from it, else null.
    PhotoRemarkDialog(PhotoDraft photo, Project project, ProjectLocalSelectController *run,
                      ProjectLocalSelectedController *picks, QObject *context, QWidget *parent = nullptr);
    // A folder's photo of the local run `run`, which offers the tags.
    PhotoRemarkDialog(LocalPhoto photo, SelectController *run, QObject *context, QWidget *parent = nullptr);

    // Shows it as a modal dialog; the result is true after a save.
    static RouteHandle open(PhotoRemarkDialog *dialog);

    [[nodiscard]] const QStringList &tags() const { return m_tags; }
    [[nodiscard]] QString remark() const { return m_remark; }
    [[nodiscard]] QStringList offeredTags() const;
    [[nodiscard]] bool remarkShown() const;
    [[nodiscard]] MultiLineTextBox *remarkBox() const { return m_remarkBox; }
    [[nodiscard]] QAbstractButton *doneButton() const { return m_done; }

    void checkTag(const QString &tag);
    void setRemark(const QString &remark);
    QCoro::Task<> save();

private:
    explicit PhotoRemarkDialog(QWidget *body, QObject *context, QWidget *parent);
    void build(const QString &picture, bool local, const QString &name, const std::optional<QString> &tags,
               const std::optional<QString> &remark);
    void rebuildOffers();
    QCoro::Task<> saveDraft();
    void saveLocal();

    bool m_local = false;
    PhotoDraft m_draft;
    LocalPhoto m_photo;
    Project m_project;
    QPointer<ProjectLocalSelectController> m_draftRun;
    QPointer<ProjectLocalSelectedController> m_picks;
    QPointer<SelectController> m_localRun;
    QPointer<QObject> m_context;
    QStringList m_tags;
    QString m_remark;
    bool m_saving = false;

    QWidget *m_offers = nullptr;
    QLabel *m_tagHeading = nullptr;
    QWidget *m_chips = nullptr;
    FlowLayout *m_chipFlow = nullptr;
    QLabel *m_remarkHeading = nullptr;
    MultiLineTextBox *m_remarkBox = nullptr;
    QAbstractButton *m_done = nullptr;
};
