#include "platform/file_dialogs.h"

#include "platform/kv_store.h"
#include "platform/save_name.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString FileFilter::nameFilter() const
{
    QStringList patterns;
    // Name filters are case-sensitive on Linux: LOGO.PNG is a PNG too.
    for (const QString &e : extensions)
        patterns << QStringLiteral("*.") + e.toLower() << QStringLiteral("*.") + e.toUpper();
    patterns.removeDuplicates();
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return QStringLiteral("%1 (%2)").arg(label.isEmpty() ? QStringLiteral("*") : label, patterns.join(u' '));
}

FileFilter FileFilter::images(QStringList extensions)
{
    return {QStringLiteral("图片"), std::move(extensions)};
}

namespace FileDialogs {

namespace {

// The kinds of choice that each keep the folder last chosen.
enum class Choice
{
    Photos,
    Exports,
    NameLists
};

const QString kNameListExtension = QStringLiteral("txt");

QString keyOf(Choice choice)
{
    switch (choice) {
    case Choice::Exports:
        return QStringLiteral("lastExportFolder");
    case Choice::NameLists:
        return QStringLiteral("lastNameListFolder");
    case Choice::Photos:
        break;
    }
    return QStringLiteral("lastPhotoFolder");
}

Choice openChoice(const FileFilter &filter)
{
    return filter.extensions.contains(kNameListExtension, Qt::CaseInsensitive) ? Choice::NameLists : Choice::Photos;
}

Choice saveChoice(const QString &suffix)
{
    return suffix.compare(kNameListExtension, Qt::CaseInsensitive) == 0 ? Choice::NameLists : Choice::Exports;
}

// The extension a save adds to a name typed without one: the filter's, else
// the one of the name proposed.
QString saveSuffix(const FileFilter &filter, const QString &suggestedName)
{
    return filter.extensions.isEmpty() ? QFileInfo(suggestedName).suffix() : filter.extensions.constFirst();
}

// The last folder of `choice` while it is there (a card taken out, a folder
// deleted); else Pictures for photos, home for the rest.
QString startFolderOf(Choice choice)
{
    const QString last = KvStore::instance().text(keyOf(choice));
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    if (choice == Choice::Photos) {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
            return pictures;
    }
    return QDir::homePath();
}

// Keeps where the user chose: the folder of the first path, or the path itself
// for a folder pick.
void remember(Choice choice, const QStringList &paths, bool folderPicked)
{
    if (paths.isEmpty() || paths.constFirst().isEmpty())
        return;
    const QFileInfo chosen(paths.constFirst());
    KvStore::instance().setValue(keyOf(choice), folderPicked ? chosen.absoluteFilePath() : chosen.absolutePath());
}

Answerer &answerer()
{
    static Answerer a;
    return a;
}

// Outside the coroutines: g++ 12 cannot lower a braced list inside one.
Request requestOf(Request::Kind kind, const FileFilter &filter, const QString &suggestedName,
                  const QString &startFolder, const QString &suffix = {})
{
    Request r;
    r.kind = kind;
    r.filter = filter;
    r.suggestedName = suggestedName;
    r.startFolder = startFolder;
    r.suffix = suffix;
    return r;
}

Shower &shower()
{
    static Shower s;
    return s;
}

// The paths chosen, by the test's answerer or by the user in the window's
// dialog, opened at the request's start folder; where they lie is kept for the
// next question of `choice`.
QCoro::Task<QStringList> answer(Request request, Choice choice, QObject *context)
{
    QStringList paths;
    if (const Answerer &a = answerer()) {
        paths = a(request);
    } else if (const Shower &show = shower()) {
        QCoro::Task<QStringList> showing = show(request, context);
        paths = co_await std::move(showing);
    } else {
        qWarning("FileDialogs: no dialogs installed; the question is answered as cancelled");
    }
    remember(choice, paths, request.kind == Request::Kind::PickFolder);
    co_return paths;
}

std::optional<QString> first(const QStringList &paths)
{
    return paths.isEmpty() || paths.constFirst().isEmpty() ? std::nullopt : std::optional<QString>(paths.constFirst());
}

} // namespace

void setForTests(Answerer a)
{
    answerer() = std::move(a);
}

void setShower(Shower s)
{
    shower() = std::move(s);
}

// Each task is named before it is awaited: g++ 12 destroys the argument
// temporaries of a call made inside a co_await twice.
QCoro::Task<QStringList> openFiles(FileFilter filter, QObject *context)
{
    const Choice choice = openChoice(filter);
    QCoro::Task<QStringList> asking =
        answer(requestOf(Request::Kind::OpenFiles, filter, QString(), startFolderOf(choice)), choice, context);
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QString>> openFile(FileFilter filter, QObject *context)
{
    const Choice choice = openChoice(filter);
    QCoro::Task<QStringList> asking =
        answer(requestOf(Request::Kind::OpenFile, filter, QString(), startFolderOf(choice)), choice, context);
    co_return first(co_await std::move(asking));
}

QCoro::Task<std::optional<QString>> pickFolder(QObject *context, QString startFolder)
{
    const QString start = startFolder.isEmpty() ? startFolderOf(Choice::Photos) : startFolder;
    QCoro::Task<QStringList> asking =
        answer(requestOf(Request::Kind::PickFolder, FileFilter(), QString(), start), Choice::Photos, context);
    co_return first(co_await std::move(asking));
}

QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, FileFilter filter, QObject *context)
{
    // Names made from titles may hold separators: the dialog shows a plain name.
    if (!suggestedName.isEmpty())
        suggestedName = SaveName::sanitize(suggestedName);
    const QString suffix = saveSuffix(filter, suggestedName);
    const Choice choice = saveChoice(suffix);
    QCoro::Task<QStringList> asking = answer(
        requestOf(Request::Kind::SaveFile, filter, suggestedName, startFolderOf(choice), suffix), choice, context);
    co_return first(co_await std::move(asking));
}

} // namespace FileDialogs
