#include "controller/tools/delete_tool_controller.h"

#include "filetools/delete_run.h"
#include "filetools/file_names.h"
#include "filetools/file_work_pool.h"
#include "filetools/folder_listing.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

QStringList sortedPhotos(const QString &folder)
{
    QStringList photos = listPhotos(folder);
    // By name, comparing the texts as they are: capitals before small letters.
    std::sort(photos.begin(), photos.end(),
              [](const QString &a, const QString &b) { return FileNames::fileName(a) < FileNames::fileName(b); });
    return photos;
}

DeleteOutcome planAndRun(const QString &folder, const QStringList &names)
{
    return runDeletion(planDeletion(folder, names));
}

} // namespace

DeleteToolController::DeleteToolController(QObject *context)
{
    setContext(context);
}

DeleteToolController::~DeleteToolController() = default;

bool DeleteToolController::isSelected(int index) const
{
    return index >= 0 && index < m_photoList.size() && m_selected.contains(m_photoList.at(index));
}

QCoro::Task<> DeleteToolController::chooseFolder()
{
    if (!m_photoList.isEmpty())
        co_return;
    QPointer<DeleteToolController> self(this);
    const std::optional<QString> folder = co_await FileDialogs::pickFolder(context());
    if (!self || !folder || !m_photoList.isEmpty())
        co_return;
    QStringList photos = co_await QtConcurrent::run(&fileWorkPool(), &sortedPhotos, *folder);
    if (!self || !m_photoList.isEmpty())
        co_return;
    if (photos.isEmpty()) {
        if (isMounted())
            shell().notify(context(),
                           {.content = QStringLiteral("未找到相应的图片文件"), .severity = Shell::Severity::Warning});
        co_return;
    }
    m_srcPath = *folder;
    m_photoList = std::move(photos);
    ++m_photosRevision;
    update();
}

void DeleteToolController::select(int index)
{
    if (m_deleting || index < 0 || index >= m_photoList.size())
        return;
    const QString &path = m_photoList.at(index);
    if (m_selected.remove(path))
        m_selectedList.removeOne(path);
    else {
        m_selected.insert(path);
        m_selectedList << path;
    }
    Q_EMIT selectionChanged(index);
    update();
}

QCoro::Task<> DeleteToolController::confirmAndDelete()
{
    if (m_deleting)
        co_return;
    if (m_selectedList.isEmpty()) {
        shell().notify(context(), {.title = QStringLiteral("未选择任何需要删除的文件")});
        co_return;
    }
    QPointer<DeleteToolController> self(this);
    const bool confirmed = co_await shell().confirm(
        context(), {.title = QStringLiteral("谨慎！确定删除这些照片吗？"),
                    .content = QStringLiteral("将会同步删除JPG和RAW文件，且无法找回，请谨慎操作！"),
                    .cancelText = QStringLiteral("再想想"),
                    .confirmText = QStringLiteral("确定")});
    if (!self || !confirmed || m_selectedList.isEmpty())
        co_return;
    Shell::Loading loading = shell().showLoading(context());
    const bool allWent = co_await deleteSelected();
    loading.hide();
    if (!self || !isMounted())
        co_return;
    // The bar waits for the loading ring to go.
    const QString failure = m_lastFailure;
    Clock::instance().singleShot(kSuccessDelay, this, [this, allWent, failure] {
        if (!isMounted())
            return;
        if (allWent)
            shell().notify(context(), {.title = QStringLiteral("删除成功"), .severity = Shell::Severity::Success});
        else
            shell().notify(context(), {.title = QStringLiteral("部分文件未能删除"), .content = failure, .seconds = 4});
    });
}

QCoro::Task<bool> DeleteToolController::deleteSelected()
{
    if (!m_srcPath || m_selectedList.isEmpty() || m_deleting)
        co_return m_selectedList.isEmpty();
    m_deleting = true;
    QStringList names;
    names.reserve(m_selectedList.size());
    for (const QString &path : std::as_const(m_selectedList))
        names << FileNames::fileName(path);
    QPointer<DeleteToolController> self(this);
    const DeleteOutcome outcome = co_await QtConcurrent::run(&fileWorkPool(), &planAndRun, *m_srcPath, names);
    if (!self)
        co_return outcome.allWent();
    m_deleting = false;
    // Every shown photo whose file went leaves the grid, selected or not.
    const QSet<QString> gone(outcome.deleted.cbegin(), outcome.deleted.cend());
    m_photoList.removeIf([&gone](const QString &path) { return gone.contains(FileNames::fileName(path)); });
    m_selectedList.clear();
    m_selected.clear();
    ++m_photosRevision;
    m_lastFailure.clear();
    if (!outcome.failed.isEmpty()) {
        m_lastFailure = QStringLiteral("%1个文件未删除，如 %2：%3")
                            .arg(outcome.failed.size())
                            .arg(outcome.failed.first().first, outcome.failed.first().second);
    }
    update();
    co_return outcome.allWent();
}
