/*
 * Narrows the loaded picks to one tag and exports the names of those shown. Each load runs
 * afterLoad(), which counts the tags, drops a chosen tag that has vanished and rebuilds
 * m_filtered; changeTag() rebuilds it from the photos already held, without a request. Since
 * shownList() returns m_filtered, selection and card indexes in the base class refer to the
 * filtered list.
 */
#include "controller/project/photo/selected_controller.h"

#include "controller/project/project_detail_controller.h"
#include "filetools/name_list.h"
#include "imaging/work_pools.h"
#include "platform/clock.h"
#include "service/photo_draft_service.h"

#include <QCoroFuture>
#include <QPointer>

#include <functional>

namespace {
// A free function without access to the controller, so the file pool can run it even if the pane
// goes away meanwhile.
bool writeNames(const QString &path, const QString &text)
{
    return NameList::writeFile(path, text);
}
} // namespace

SelectedController::SelectedController(qint64 projectId, QObject *context)
    : PhotoPaneController(projectId, context)
{}

QCoro::Task<std::optional<RecordList<PhotoDraft>>> SelectedController::fetchPage(qint64 offset)
{
    // isPaged() is false here, so the base loadMore() returns at its first test and the offset
    // stays 0.
    return PhotoDraftService::getSelectPage(projectId, offset, kAllPicks);
}

// The Delete key does not lead here, because canDelete() is false for picks. A direct call to
// deletePhotos() gets a failure, and no request is sent.
QCoro::Task<Result<bool>> SelectedController::removeCall(QList<qint64>)
{
    co_return Result<bool>::failure(ResultCode::busy, QString());
}

void SelectedController::afterLoad()
{
    QList<std::optional<QString>> tags;
    tags.reserve(photoList().size());
    for (const PhotoDraft &p : photoList())
        tags.append(p.tags);
    m_tags = PickTags::statistics(tags);
    // A reload that leaves no pick with the chosen tag goes back to every pick,
    // rather than an empty view with no chip to leave it by.
    if (m_currentTag) {
        const bool still = std::any_of(m_tags.cbegin(), m_tags.cend(),
                                       [this](const PickTags::Count &c) { return c.name == *m_currentTag; });
        if (!still)
            m_currentTag.reset();
    }
    filterPhotoList();
    if (ProjectDetailController *d = detail()) {
        // Compares with every loaded pick, not the filtered ones. If the project says 12 and the
        // list holds 10, the project is loaded again to bring its count up to date.
        if (d->project().draftPhotoSelectCount != photoList().size())
            d->loadProject();
    }
}

void SelectedController::filterPhotoList()
{
    if (!m_currentTag) {
        m_filtered = photoList();
        return;
    }
    m_filtered.clear();
    for (const PhotoDraft &p : photoList()) {
        if (PickTags::carries(p.tags, *m_currentTag))
            m_filtered.append(p);
    }
}

// Filters before clearSelect(), whose update() makes the views read the new list. The selection is
// dropped because its photos may not carry the new tag.
void SelectedController::changeTag(const std::optional<QString> &name)
{
    m_currentTag = name;
    filterPhotoList();
    touchList();
    clearSelect(); // also the drawer back to the project's information
}

void SelectedController::noticeSaved()
{
    shell().notify(context(), {.title = QStringLiteral("已保存"), .severity = Shell::Severity::Success});
}

// The status is tested before the list, so an unfinished choice is the reason given even when no
// photo is shown. Without a project page only the empty list can block.
QString SelectedController::handOverBlocker() const
{
    const ProjectDetailController *d = detail();
    if (d && d->project().status < 3)
        return QStringLiteral("客户尚未完成选片");
    if (m_filtered.isEmpty())
        return QStringLiteral("没有需要分片的照片");
    return {};
}

QString SelectedController::exportFileName() const
{
    const ProjectDetailController *d = detail();
    const QString title = d ? d->project().title : QString();
    // A title of "Wedding" gives "Wedding_1700000000000.txt"; without a project page the name
    // starts with the underscore.
    return title + QLatin1Char('_') + QString::number(Clock::instance().nowMs()) + QStringLiteral(".txt");
}

QCoro::Task<bool> SelectedController::exportTxt(QString path)
{
    // Collected before the wait, so changing the tag during the write does not alter the file.
    QStringList names;
    for (const PhotoDraft &p : std::as_const(m_filtered))
        names.append(p.originalName);
    QPointer<SelectedController> self(this);
    Shell::Loading loading = shell().showLoading(context());
    const QString text = NameList::join(names);
    const bool ok = co_await onFilePool(&writeNames, path, text);
    // The file's result still goes to the caller when the controller is gone; only the notices are
    // left out.
    if (!self)
        co_return ok;
    loading.hide();
    if (ok) // a moment after the loading dialog has gone
        Clock::instance().singleShot(kSavedNoticeDelay, self, std::bind(&SelectedController::noticeSaved, self.data()));
    else
        self->shell().notify(self->context(), {.title = QStringLiteral("保存失败"), .content = path});
    co_return ok;
}
