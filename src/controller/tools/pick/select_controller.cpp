/*
 * Turns a folder on disk into an in-memory list of rated photos, then edits the picks and notes
 * kept in that list. A chosen folder is listed on a worker, and its paths and names go to an
 * import that reads ratings a few at a time. The controller can be closed or destroyed during a
 * wait, so the coroutines test a QPointer to it afterwards, and the import also tests the cancel
 * flag. Later edits find their photo by its path.
 */
#include "controller/tools/pick/select_controller.h"

#include "controller/tools/pick/local_import.h"
#include "filetools/plain_folder.h"
#include "imaging/work_pools.h"
#include "service/project_service.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFileInfo>

#include <coroutine>
#include <deque>
#include <tuple>

namespace {

// Lets the loop turn between two files even when the workers are ahead: the
// view repaints its progress and a close is seen before the next file.
struct NextTurn
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const
    {
        // A queued call resumes the coroutine from the event loop, so events already waiting get
        // their turn; resuming it right here would go on to the next file without one.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace

SelectController::SelectController(QObject *view)
{
    setContext(view);
}

SelectController::~SelectController() = default;

void SelectController::onInit()
{
    m_cancelled = false;
    loadSetting();
}

void SelectController::onClose()
{
    m_cancelled = true;
}

QList<LocalPhoto> SelectController::selectedPhotoList() const
{
    QList<LocalPhoto> out;
    for (const LocalPhoto &p : m_photoList) {
        if (p.selected == 1)
            out << p;
    }
    return out;
}

int SelectController::getSelectedCount() const
{
    return int(
        std::count_if(m_photoList.begin(), m_photoList.end(), [](const LocalPhoto &p) { return p.selected == 1; }));
}

const LocalPhoto *SelectController::findPhoto(const QString &path) const
{
    // The first match wins if a path is listed twice. The pointer leads into m_photoList, so it
    // must not be kept across an append.
    for (const LocalPhoto &p : m_photoList) {
        if (p.path == path)
            return &p;
    }
    return nullptr;
}

LocalPhoto *SelectController::photoByPath(const QString &path)
{
    return const_cast<LocalPhoto *>(findPhoto(path));
}

bool SelectController::offersRemark() const
{
    return m_projectSetting && m_projectSetting->statusRemark > 0;
}

QCoro::Task<> SelectController::loadSetting()
{
    QPointer self(this);
    std::optional<ProjectSetting> setting = co_await ProjectService::getGlobalSetting();
    if (!self)
        co_return;
    m_projectSetting = std::move(setting);
    update();
}

QCoro::Task<bool> SelectController::chooseFolder(QObject *context, QString folder)
{
    if (folder.isEmpty() || m_loading)
        co_return false;
    QPointer self(this);
    if (mayHaveLostName(folder)) {
        // A name the dialog could not carry: said, and nothing listed from it.
        QFuture<QString> looking = onFilePool(&lostNameRefusal, folder);
        const QString refusal = co_await looking;
        if (!self || m_cancelled)
            co_return false;
        if (!refusal.isEmpty()) {
            shell().notify(context, {.title = refusal, .severity = Shell::Severity::Warning, .seconds = 5});
            co_return false;
        }
    }
    LocalImport::Listed listed = co_await onFilePool(&LocalImport::listFolderNamed, folder);
    if (!self || m_cancelled)
        co_return false;
    if (listed.paths.isEmpty()) {
        // A folder that cannot be read is no empty folder.
        shell().notify(context,
                       {.content = listed.error.isEmpty() ? QStringLiteral("未找到相应的图片文件") : listed.error,
                        .severity = Shell::Severity::Warning,
                        .seconds = listed.error.isEmpty() ? 2 : 5});
        co_return false;
    }
    // Not awaited: true means the import has begun, with m_loading already set, not that the
    // photos are in the list.
    loadPhotos(folder, std::move(listed.paths), std::move(listed.names));
    co_return true;
}

QCoro::Task<> SelectController::loadPhotos(QString folder, QStringList files, QStringList names)
{
    m_loading = true;
    // With 10 files of which 2 prove unreadable, the total starts at 10 and ends at 8, the number
    // appended.
    m_total = int(files.size());
    update();
    m_folderPath = folder;
    QPointer self(this);
    // A few files are read at once; each lands in the list in its turn.
    std::deque<std::tuple<QString, QString, QFuture<LocalImport::Rating>>> running;
    qsizetype next = 0;
    const auto fill = [&] {
        // With a window of 4, files 0 to 3 start at once; file 4 starts only after file 0 has been
        // taken from the queue.
        while (next < files.size() && int(running.size()) < kImportWindow) {
            const QString path = files.at(next);
            const QString name = names.value(next);
            ++next;
            running.emplace_back(path, name, onFilePool(&LocalImport::readRating, path));
        }
    };
    fill();
    while (!running.empty()) {
        // Awaiting the oldest job, not the first to finish, keeps the listing's order: if file 1
        // is ready before file 0, it waits in the queue.
        auto [path, name, future] = std::move(running.front());
        running.pop_front();
        const LocalImport::Rating rating = co_await future;
        if (!self)
            co_return;
        // Leaves the loop instead of returning, so that m_loading is still cleared below.
        if (m_cancelled)
            break;
        if (!rating.readable) {
            // A vanished or unreadable file is left out of the count.
            --m_total;
        } else {
            LocalPhoto photo;
            photo.path = path;
            photo.name = name;
            photo.rating = rating.rating;
            m_photoList.append(photo);
        }
        update();
        fill();
        co_await NextTurn{};
        if (!self)
            co_return;
    }
    // Jobs started before a stop finish on their own; nobody waits for them.
    m_loading = false;
    update();
}

bool SelectController::check(QObject *context, const LocalPhoto &photo)
{
    // Only the path of the passed photo is used; the pick to flip is read from the stored entry,
    // as the caller's copy may be out of date.
    LocalPhoto *p = photoByPath(photo.path);
    if (!p)
        return false;
    p->selected = p->selected == 0 ? 1 : 0;
    update();
    shell().notify(context, {.title = p->selected == 1 ? QStringLiteral("已选择") : QStringLiteral("已取消"),
                             .severity = Shell::Severity::Success});
    return true;
}

void SelectController::setNotes(const QString &path, std::optional<QString> tags, std::optional<QString> remark)
{
    // Both notes are replaced together, so nullopt clears one; an unknown path changes nothing.
    if (LocalPhoto *p = photoByPath(path)) {
        p->tags = std::move(tags);
        p->remark = std::move(remark);
        update();
    }
}
