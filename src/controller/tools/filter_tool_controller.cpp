/*
 * Matches a list of names against the files of a source folder and copies or moves the matches
 * into a subfolder of the destination. Names come from the inputs, a text list or photos; each
 * change of names, source or target type starts match() again once the others are known. start()
 * checks that all is chosen, filtrate() packs the values into a SplitRun, and FilterToolRun
 * carries it out on a worker, reporting through runProgress() and then runFinished(). The run owns
 * its values, so it outlives the controller, and both sides meet on the event loop.
 */
#include "controller/tools/filter_tool_controller.h"

#include "controller/tools/tool_choices.h"
#include "event_bus.h"
#include "filetools/folder_listing.h"
#include "filetools/name_list.h"
#include "filetools/plain_folder.h"
#include "filetools/safe_file_ops.h"
#include "filetools/split_match.h"
#include "filetools/split_run.h"
#include "imaging/work_pools.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "platform/kv_store.h"
#include "platform/once.h"
#include "service/project_service.h"
#include "utils/clamped_int.h"

#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include <algorithm>

namespace {

const FileFilter kTxtFilter{QStringLiteral("txt"), {QStringLiteral("txt")}};

// What a drop gives: the photos it holds, or else the last text list.
struct Dropped
{
    QStringList photos;
    QString txt;
    QString refusal; // a dropped path whose name could not be carried
};

// Photos win over text lists: with any photo in the drop no list is looked for. Otherwise the
// paths are searched from the back, so dropping a.txt and b.TXT gives b.TXT. A refusal ends the
// reading before anything is listed.
Dropped readDrop(const QStringList &paths)
{
    const DroppedPaths dropped = readDroppedPaths(paths);
    Dropped out{{}, {}, dropped.refusal};
    if (!out.refusal.isEmpty())
        return out;
    for (const DroppedPath &p : dropped.photos)
        out.photos << (p.folder ? listPhotos(p.path) : QStringList{p.path});
    for (auto it = paths.crbegin(); it != paths.crend() && out.photos.isEmpty(); ++it) {
        if (QFileInfo(*it).fileName().toLower().endsWith(QLatin1String(".txt"))) {
            out.txt = *it;
            break;
        }
    }
    return out;
}

// When ok is false just the error is filled. Otherwise native runs index for index with
// match.matched, which filtrate() relies on when it pairs names with bytes.
struct Found
{
    bool ok = false;
    QString error; // why the folder could not be read, when !ok
    SplitMatch match;
    QList<QByteArray> native; // the matched files' names as the folder gave them
    Listed folder;            // the folder as listed: the run opens it again and transfers from it
};

// Lists through the opened folder and takes the kept handle from that same opening, so names and
// handle belong to one folder even if the path is given to another meanwhile. Blocking, so it runs
// on the file pool.
Found listAndMatch(const QString &folder, const QStringList &names, FileNames::TargetType type)
{
    const FolderOpening opened = openFolder(folder);
    if (!opened.ok())
        return {false, unreadableFolder(folder, opened.systemError)};
    const FolderListing listing = listFolder(*opened.folder);
    if (!listing.ok)
        return {false, unreadableFolder(folder, listing.systemError)};
    // Files and links to files (a "selects" folder of links to the
    // originals); folders are never transferred.
    Found found{true, {}, matchNames(names, listing.readableFiles(), type), {}, listedOf(*opened.folder)};
    QHash<QString, QByteArray> native; // shown names are unique within a listing
    for (const FolderEntry &e : listing.entries)
        native.insert(e.name, e.native);
    // Walks the matches in their own order, which keeps the bytes lined up with the names.
    for (const QString &name : std::as_const(found.match.matched))
        found.native << native.value(name);
    return found;
}

bool writeList(const QString &path, const QString &text)
{
    return NameList::writeFile(path, text);
}

QStringList fileNamesOf(const QStringList &paths)
{
    QStringList out;
    out.reserve(paths.size());
    for (const QString &p : paths)
        out << FileNames::fileName(p);
    return out;
}

} // namespace

// The transfer, apart from the controller: closing the dialog does not stop a
// run, so the run keeps its own values and reports to the controller only
// while it lives. The files are transferred in one worker job; each one's
// outcome comes back to the loop as a queued call on a relay.
struct FilterToolRun
{
    static constexpr qint64 kReportIntervalMs = 16;

    // Lives on the loop's thread until the job's last report is delivered.
    class Relay final : public QObject
    {
    public:
        explicit Relay(FilterToolController *to)
            : m_to(to)
        {}
        // Runs on the loop's thread, where the pointer can be tested without a race. When the
        // controller has gone the outcomes are dropped and the transfer goes on.
        void deliver(const QList<FilterToolController::Outcome> &outcomes)
        {
            if (m_to)
                m_to->runProgress(outcomes);
        }
        // Fired by the job's last queued call, so every report came before it.
        Once<SplitEnd> done;

    private:
        QPointer<FilterToolController> m_to;
    };

    // Outcomes travel in batches, at most one a frame: thousands of small
    // files must not wake the loop thousands of times.
    static void work(const SplitRun &run, Relay *relay)
    {
        QList<FilterToolController::Outcome> batch;
        QElapsedTimer sinceReport;
        sinceReport.start();
        const auto post = [relay, &batch, &sinceReport] {
            // The exchange hands the collected outcomes to the queued call and leaves the batch
            // empty for the next files. The call is queued because the controller must be touched
            // on the relay's thread, not on this worker.
            QMetaObject::invokeMethod(
                relay, [relay, outcomes = std::exchange(batch, {})] { relay->deliver(outcomes); },
                Qt::QueuedConnection);
            sinceReport.restart();
        };
        // The clock is read just when a file ends. With files ending at 5, 12 and 20 ms, the third
        // one sends all three and restarts the clock.
        const SplitEnd end = runSplit(run, [&](const QString &name, const SafeFileOps::Result &result) {
            batch.append({name, result.ok(), result.message});
            if (sinceReport.elapsed() >= kReportIntervalMs)
                post();
        });
        // Sends what has gathered since the last report. It has to be posted before the final call
        // below: queued calls to one object arrive in the order they were posted, so the end comes
        // after each outcome.
        if (!batch.isEmpty())
            post();
        QMetaObject::invokeMethod(
            relay, [relay, end] { relay->done.fire(end); }, Qt::QueuedConnection);
    }

    // Static and given its arguments by value, because the controller may be destroyed while this
    // is suspended; a member coroutine would be left with a dangling this.
    static QCoro::Task<bool> transferAll(SplitRun run, QPointer<FilterToolController> to)
    {
        auto *relay = new Relay(to.data());
        const Once<SplitEnd> done = relay->done;
        // The job reports through the relay; its future is not needed.
        static_cast<void>(onFilePool(&FilterToolRun::work, run, relay));
        const SplitEnd end = co_await done;
        // Not before the end has arrived, as the worker posts to the relay until then. It is
        // deferred because this coroutine may have been resumed from inside a call running on the
        // relay.
        relay->deleteLater();
        if (to)
            to->runFinished(end);
        co_return end.count > 0;
    }
};

// The paths are read from m_inputs because the parameter has already been moved from. Members are
// initialised in the order of their declaration, so m_inputs has to stay declared before both
// paths.
FilterToolController::FilterToolController(QObject *context, Inputs inputs)
    : m_inputs(std::move(inputs))
    , m_srcPath(m_inputs.srcPath)
    , m_desPath(m_inputs.desPath)
{
    setContext(context);
}

FilterToolController::~FilterToolController() = default;

void FilterToolController::onInit()
{
    initNameList();
    if (!m_srcPath)
        return;
    // A local picking run opens with its picks matched and the tags option on.
    Clock::instance().singleShot(kFirstMatchDelay, this, [this] {
        // The dialog may have been closed during the delay.
        if (isClosed())
            return;
        m_needRemark = true;
        m_srcName = QFileInfo(*m_srcPath).fileName();
        update();
        match();
    });
}

void FilterToolController::onReady()
{
    if (!m_inputs.drafts) {
        Clock::instance().singleShot(kTipsDelay, this, [this] {
            KvStore &store = KvStore::instance();
            // The flag is read when the delay ends, not when it starts, and stored before the
            // signal, so a dialog closed early does not use up the tips.
            if (isClosed() || store.flag(kTipsShownKey, false))
                return;
            store.setValue(kTipsShownKey, true);
            Q_EMIT tipsRequested();
        });
    }
    // A missing value counts as 2 and anything outside 0 to 2 is clamped: a stored 7 becomes 2 and
    // means Raw. Just 1 means Jpg; 0 falls to Raw as well.
    const int stored = clampedInt(KvStore::instance().number(kDesTypeKey, 2), 0, 2);
    m_desType = stored == 1 ? FileNames::TargetType::Jpg : FileNames::TargetType::Raw;
    update();
}

void FilterToolController::onClose()
{
    // A running transfer is not stopped by this. runFinished() moves the status on just from
    // Running, so a closed controller stays Closed when its run ends.
    m_status = Closed;
    m_unmatchedText.clear();
}

// Drafts take precedence over local photos, and the names keep the order they were given in,
// unlike those that pass through setNames(). With neither input the list and its revision stay
// untouched.
void FilterToolController::initNameList()
{
    if (m_inputs.drafts) {
        for (const PhotoDraft &d : std::as_const(*m_inputs.drafts))
            m_nameList << d.originalName;
    } else if (m_inputs.localPhotos) {
        for (const LocalPhoto &p : std::as_const(*m_inputs.localPhotos))
            m_nameList << p.fileName();
    } else {
        return;
    }
    ++m_namesRevision;
    update();
}

// Replaces the whole list and sorts it by character code, so capitals come before small letters.
// It does not match; callers do that once a source folder is known.
void FilterToolController::setNames(QStringList names)
{
    std::sort(names.begin(), names.end());
    m_nameList = std::move(names);
    ++m_namesRevision;
    update();
}

QCoro::Task<> FilterToolController::importTxt(QString file)
{
    // Emptied before the file is read, so the names of an earlier list are not shown, or used by
    // start(), while the new one loads.
    m_nameList.clear();
    ++m_namesRevision;
    update();
    QPointer<FilterToolController> self(this);
    QStringList names = co_await onFilePool(&NameList::readFile, file);
    if (!self || isClosed())
        co_return;
    // An unreadable list leaves no names, says nothing and matches nothing.
    setNames(std::move(names));
    if (!m_nameList.isEmpty() && m_srcPath)
        match();
}

// The match is started but not awaited: a QCoro task runs on when its handle is dropped, so this
// completes before the match has its result.
QCoro::Task<> FilterToolController::importFiles(QStringList files)
{
    setNames(fileNamesOf(files));
    if (m_srcPath)
        match();
    // Makes the function a coroutine; without it there would be no co_ keyword in the body and a
    // Task would have to be returned by hand.
    co_return;
}

QCoro::Task<> FilterToolController::chooseTxt()
{
    QPointer<FilterToolController> self(this);
    QCoro::Task<std::optional<QString>> choosing = chooseFile(this, kTxtFilter, [this] { return m_status == Idle; });
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (self && chosen)
        co_await importTxt(*chosen);
}

QCoro::Task<> FilterToolController::choosePhotoFolder()
{
    QPointer<FilterToolController> self(this);
    QCoro::Task<std::optional<QString>> choosing = chooseFolder(this, [this] { return m_status == Idle; });
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!self || !folder)
        co_return;
    const QStringList photos = co_await onFilePool(&listPhotos, *folder);
    if (!self || isClosed())
        co_return;
    // A folder without photos leaves the present names as they were, since they are replaced
    // later, in importFiles().
    if (photos.isEmpty()) {
        if (isMounted())
            notifyWarning(QStringLiteral("未找到任何JPG或PNG格式的图片文件"));
        co_return;
    }
    co_await importFiles(photos);
}

QCoro::Task<> FilterToolController::choosePhotoFiles()
{
    QPointer<FilterToolController> self(this);
    QCoro::Task<QStringList> choosing = chooseFiles(this, FileFilter::images(), [this] { return m_status == Idle; });
    const QStringList chosen = co_await std::move(choosing);
    if (self && !chosen.isEmpty())
        co_await importFiles(chosen);
}

QCoro::Task<> FilterToolController::drop(QStringList paths)
{
    if (m_status >= Running)
        co_return;
    QPointer<FilterToolController> self(this);
    const Dropped dropped = co_await onFilePool(&readDrop, paths);
    if (!self || isClosed())
        co_return;
    if (!dropped.refusal.isEmpty()) {
        notifyWarning(dropped.refusal);
    } else if (!dropped.photos.isEmpty()) {
        co_await importFiles(dropped.photos);
    } else if (!dropped.txt.isEmpty()) {
        co_await importTxt(dropped.txt);
    } else {
        shell().notify(context(), {.content = QStringLiteral("未找到有效的TXT或JPG文件")});
    }
}

QCoro::Task<> FilterToolController::selectSrcPath()
{
    if (m_status != Idle)
        co_return;
    QPointer<FilterToolController> self(this);
    QCoro::Task<std::optional<QString>> choosing = chooseFolder(this, [this] { return m_status == Idle; });
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!self || !folder)
        co_return;
    m_srcPath = *folder;
    m_srcName = QFileInfo(*folder).fileName();
    // Without a destination the source folder serves as one. The output goes into a subfolder of
    // it, so copies do not land among the originals.
    if (!m_desPath || m_desPath->isEmpty())
        m_desPath = *folder;
    update();
    if (!m_nameList.isEmpty())
        match();
}

QCoro::Task<> FilterToolController::selectDesPath()
{
    if (m_status != Idle)
        co_return;
    QPointer<FilterToolController> self(this);
    QCoro::Task<std::optional<QString>> choosing = chooseFolder(
        this, [this] { return m_status == Idle; }, m_desPath.value_or(QString()));
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!self || !folder)
        co_return;
    // No new match is needed, because the destination plays no part in finding the files.
    m_desPath = *folder;
    update();
}

void FilterToolController::sourceLinkClicked()
{
    if (m_status == Idle)
        selectSrcPath();
    else if (m_status == Running)
        shell().notify(context(),
                       {.title = QStringLiteral("分片过程中不能更改底片文件夹"), .severity = Shell::Severity::Warning});
}

void FilterToolController::changeDesType(FileNames::TargetType type)
{
    if (m_status != Idle)
        return;
    m_desType = type;
    update();
    // Stored as its number, which onReady() reads back at the next opening. The match below is
    // renewed because the wanted type decides which files fit.
    KvStore::instance().setValue(kDesTypeKey, int(type));
    if (!m_nameList.isEmpty() && m_srcPath)
        match();
}

void FilterToolController::changeFilterType(TransferMode mode)
{
    if (m_status != Idle)
        return;
    m_filterType = mode;
    update();
}

void FilterToolController::changeNeedRemark(bool on)
{
    if (m_status != Idle)
        return;
    m_needRemark = on;
    update();
}

QCoro::Task<> FilterToolController::match()
{
    if (!m_srcPath)
        co_return;
    // Numbers each match so that a late result can be recognised. If match 1 is still listing when
    // the type is changed, match 2 raises the generation to 2; when match 1 returns it finds 1
    // against 2 and leaves the lists alone.
    const quint64 generation = ++m_matchGeneration;
    ++m_matching;
    Shell::Loading loading = shell().showLoading(context());
    // Emptied before the wait, so start() finds no matches and refuses while a listing is under
    // way.
    m_matchList.clear();
    m_matchNative.clear();
    m_srcFolder.reset();
    ++m_matchRevision;
    update();
    QPointer<FilterToolController> self(this);
    const Found found = co_await onFilePool(&listAndMatch, *m_srcPath, m_nameList, m_desType);
    loading.hide();
    if (!self)
        co_return;
    // Counted down before the test for a later match, so an overtaken one is also taken off and
    // m_matching returns to 0 when none is left.
    --m_matching;
    if (generation != m_matchGeneration || isClosed())
        co_return; // a later match owns the lists now
    if (!found.ok) {
        // Said as it is (gone, or closed to this program), and chosen again.
        forgetSource();
        update();
        if (isMounted())
            shell().notify(context(), {.title = QStringLiteral("无法读取底片文件夹"),
                                       .content = found.error,
                                       .severity = Shell::Severity::Warning,
                                       .seconds = 5});
        co_return;
    }
    // Names, bytes and folder come from one listing and are replaced together; a run pairs the
    // first two by index and opens the third.
    m_matchList = found.match.matched;
    m_matchNative = found.native;
    m_srcFolder = found.folder;
    ++m_matchRevision;
    m_unmatchedCount = int(found.match.unmatched.size());
    if (m_unmatchedCount > 0)
        m_unmatchedText = found.match.unmatched.join(QLatin1Char('\n'));
    update();
}

void FilterToolController::notifyWarning(const QString &content)
{
    shell().notify(context(), {.content = content, .severity = Shell::Severity::Warning});
}

QCoro::Task<> FilterToolController::start()
{
    if (m_status != Idle)
        co_return;
    if (m_nameList.isEmpty()) {
        notifyWarning(QStringLiteral("没有待分片的文件"));
        co_return;
    }
    if (!m_srcPath) {
        notifyWarning(QStringLiteral("请选择需要分片的文件夹"));
        co_return;
    }
    if (m_matchList.isEmpty()) {
        notifyWarning(QStringLiteral("没有需要分片的文件"));
        co_return;
    }
    if (!m_desPath) {
        notifyWarning(QStringLiteral("请选择分片保存的位置"));
        co_return;
    }
    // Read before the run, because afterwards the controller and its inputs may be gone. Without a
    // project and at least one draft nothing is reported.
    const bool reports = m_inputs.projectId && m_inputs.drafts && !m_inputs.drafts->isEmpty();
    const qint64 projectId = m_inputs.projectId.value_or(0);
    // False when the run was refused or transferred no file; the project is then not marked as
    // filtered.
    const bool any = co_await filtrate();
    // From here on the dialog may be closed: the report needs nothing of it.
    if (any && reports) {
        co_await ProjectService::doFilter(projectId);
        bus().emit(Events::projectUpdated, Events::valueArg(projectId));
    }
}

// Gives a record for each input photo, matched or not. Missing tags or remarks become empty texts.
QList<SplitRecord> FilterToolController::records() const
{
    QList<SplitRecord> out;
    if (m_inputs.drafts) {
        for (const PhotoDraft &d : std::as_const(*m_inputs.drafts))
            out << SplitRecord{d.originalName, d.tags.value_or(QString()), d.remark.value_or(QString())};
    } else if (m_inputs.localPhotos) {
        for (const LocalPhoto &p : std::as_const(*m_inputs.localPhotos))
            out << SplitRecord{p.fileName(), p.tags.value_or(QString()), p.remark.value_or(QString())};
    }
    return out;
}

QCoro::Task<bool> FilterToolController::filtrate()
{
    if (m_status == Closed || !m_srcPath || !m_desPath)
        co_return false;
    // Set before the worker starts, which locks the settings and turns away a second start(). The
    // lines below clear the results of an earlier run, since runProgress() adds to them.
    m_status = Running;
    m_count = 0;
    m_failures.clear();
    m_transferred.clear();
    // Kept apart from the setting so that the closing texts name the mode this run used.
    m_runMode = m_filterType;
    m_outputLost.clear();
    m_outputFound = false;
    m_stopped.clear();
    update();
    SplitRun run;
    // The names were matched in the folder listed then: the run opens it
    // again on its worker (a folder on a hung network mount must not hold
    // the window) and refuses when another has taken its path since.
    run.source = m_srcFolder;
    run.targetDir = QDir(*m_desPath).filePath(kSplitFolderName);
    // Where no bytes were kept at an index, the shown name is encoded as UTF-8 instead.
    for (qsizetype i = 0; i < m_matchList.size(); ++i)
        run.files.append({m_matchList.at(i), m_matchNative.value(i, m_matchList.at(i).toUtf8())});
    run.mode = m_filterType;
    // Renaming needs three things at once: copying, the tags option and photos that can carry
    // tags. Moved files have it off even when the option is on.
    run.rename = m_filterType == TransferMode::Copy && m_needRemark && hasSourceRecords();
    if (run.rename)
        run.records = records();
    co_return co_await FilterToolRun::transferAll(std::move(run), QPointer<FilterToolController>(this));
}

// Called once for each batch, so the count and both lists grow over the run while the view is
// updated once per batch, not once per file.
void FilterToolController::runProgress(const QList<Outcome> &outcomes)
{
    for (const Outcome &o : outcomes) {
        if (o.transferred) {
            ++m_count;
            m_transferred << o.name;
        } else {
            m_failures.append({o.name, o.reason});
        }
    }
    update();
}

void FilterToolController::runFinished(const SplitEnd &end)
{
    if (end.refusal != SplitEnd::None) {
        // Nothing was read or written: the photographer chooses again, and
        // a source that is not the one matched is dropped, so its chooser shows.
        if (m_status == Running)
            m_status = Idle;
        // When source and target are the same folder the source is still good and keeps its
        // matches; another destination is enough.
        if (end.refusal != SplitEnd::SourceIsTarget)
            forgetSource();
        update();
        if (isMounted()) {
            notifyWarning(end.refusal == SplitEnd::SourceReplaced
                              ? QStringLiteral("底片") + kFolderReplaced + QStringLiteral("，请重新选择")
                          : end.refusal == SplitEnd::SourceUnreadable
                              ? end.refusalText + QStringLiteral("，请重新选择")
                              : QStringLiteral("底片所在文件夹就是“已分片”，请选择其他分片保存位置"));
        }
        return;
    }
    if (m_status == Running)
        m_status = Done;
    m_outputLost = end.outputLost;
    m_outputFound = end.outputFound;
    // If 10 files were copied, 2 failed and the folder is then out of reach, the count becomes 0
    // and the failures 12. Moves are left as counted.
    m_stopped = end.stopped;
    // Copies whose folder went away with its card are no copies: each is told as not made.
    if (!outputsReachable() && m_runMode == TransferMode::Copy) {
        for (const QString &name : std::as_const(m_transferred))
            m_failures.append({name, QStringLiteral("“已分片”文件夹已不在原位置")});
        m_transferred.clear();
        m_count = 0;
    }
    update();
    if (!isMounted())
        return;
    // One notice at most, the gravest first: a run cut short or outputs out of reach, then a
    // folder no longer in its place, then single failures, of which the first is quoted.
    if (const QString summary = endSummary(); !summary.isEmpty()) {
        shell().notify(context(), {.title = summary,
                                   .content = endReason(),
                                   .severity = Shell::Severity::Warning,
                                   .seconds = kEndNoticeSeconds});
    } else if (!m_outputLost.isEmpty()) {
        shell().notify(context(), {.title = QStringLiteral("“已分片”文件夹已不在原位置"),
                                   .content = m_outputLost,
                                   .severity = Shell::Severity::Warning,
                                   .seconds = kEndNoticeSeconds});
    } else if (!m_failures.isEmpty()) {
        shell().notify(context(),
                       {.title = QStringLiteral("有%1个文件未能分片").arg(m_failures.size()),
                        .content = m_failures.first().first + QStringLiteral("：") + m_failures.first().second,
                        .severity = Shell::Severity::Warning,
                        .seconds = 4});
    }
}

// Empty unless the run is Done and was either stopped or left its outputs out of reach;
// runFinished() and endReason() use the empty text as their test. With 7 copied and 3 failed it
// gives those two numbers.
QString FilterToolController::endSummary() const
{
    if (m_status != Done || (m_stopped.isEmpty() && outputsReachable()))
        return {};
    return m_runMode == TransferMode::Move
               ? QStringLiteral("已移动%1个文件，%2个原文件保留在原处").arg(m_count).arg(m_failures.size())
               : QStringLiteral("已复制%1个文件，%2个文件未能分片").arg(m_count).arg(m_failures.size());
}

QString FilterToolController::endReason() const
{
    if (endSummary().isEmpty())
        return {};
    // What stopped the run outweighs the lost folder when both are known.
    return m_stopped.isEmpty() ? m_outputLost : m_stopped;
}

// The names and the destination are kept, so choosing a new source matches at once. It does not
// call update(); callers do so after setting their own state.
void FilterToolController::forgetSource()
{
    m_srcPath.reset();
    m_srcName.reset();
    m_srcFolder.reset();
    m_matchList.clear();
    m_matchNative.clear();
    ++m_matchRevision;
    m_unmatchedCount = 0;
    m_unmatchedText.clear();
}

void FilterToolController::setUnmatchedText(const QString &text)
{
    // Unchanged text causes no update, so a view that writes back what it was just given does not
    // set off another round.
    if (text == m_unmatchedText)
        return;
    m_unmatchedText = text;
    update();
}

QCoro::Task<> FilterToolController::exportUnmatched()
{
    QPointer<FilterToolController> self(this);
    // The time in milliseconds makes the suggested name differ from one export to the next.
    const QString suggested =
        QStringLiteral("部分未匹配_") + QString::number(Clock::instance().nowMs()) + QStringLiteral(".txt");
    const std::optional<QString> chosen = co_await FileDialogs::saveFile(suggested, kTxtFilter, context());
    if (!self || !chosen)
        co_return;
    const QString path = *chosen;
    // Taken after the dialog closes, so the file holds the text as last edited. The copy lets the
    // worker write without reading the controller's member.
    const QString text = m_unmatchedText;
    const bool written = co_await onFilePool(&writeList, path, text);
    if (!self || !isMounted())
        co_return;
    if (written)
        shell().notify(context(), {.title = QStringLiteral("已保存"), .severity = Shell::Severity::Success});
    else
        shell().notify(context(), {.title = QStringLiteral("保存失败")});
}

void FilterToolController::openSplitFolder()
{
    if (m_desPath) {
        const QString folder = QDir(*m_desPath).filePath(kSplitFolderName);
        openResultFolder(*this, folder, folder);
    }
}
