/*
 * Lists folders one level deep and picks photos out of the listings for tools that act on them
 * later. A run goes in two steps: listPhotosIn() or listFiles() records photos with the identity
 * of their folder and the bytes of their entry, then openPhotos() reopens those folders and
 * refuses the whole run if one of them fails. Shown names and native bytes travel side by side:
 * the first serve display and matching, the second reach the entry on disk.
 */
#include "filetools/folder_listing.h"

#include "filetools/file_names.h"
#include "filetools/plain_folder.h"
#include "platform/native_file.h"
#include "utils/common_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Expects the mode of the entry itself, read without following links; a mode read through a link
// would give the kind of its target and never Link.
FolderEntry::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FolderEntry::Kind::File;
    if (S_ISLNK(mode))
        return FolderEntry::Kind::Link;
    if (S_ISDIR(mode))
        return FolderEntry::Kind::Dir;
    return FolderEntry::Kind::Other;
}

// Gives every entry its name to show. UTF-8 names are themselves; another
// name reads as FileNames::readableName unless that is taken (a folder may
// hold "测试.jpg" in UTF-8 and in GBK), then as "name (2)"... , so a path
// made of a shown name never leads to another entry.
void nameEntries(QList<FolderEntry> &entries)
{
    // UTF-8 names are claimed in a first pass, so another name gives way to them wherever it
    // stands in the listing. With a single pass, a GBK name listed first could take the text that
    // belongs to a UTF-8 entry.
    QSet<QString> taken;
    for (FolderEntry &e : entries) {
        if (FileNames::isUtf8Name(e.native)) {
            e.name = QString::fromUtf8(e.native);
            taken.insert(e.name);
        }
    }
    for (FolderEntry &e : entries) {
        // A name already set marks an entry settled by the first pass.
        if (!e.name.isEmpty())
            continue;
        const QString readable = FileNames::readableName(e.native);
        QString name = readable;
        // The number goes before the extension: if "测试.jpg" is taken, the next tries are "测试
        // (2).jpg" and "测试 (3).jpg". Each result is added to the taken names, so two non-UTF-8
        // entries that read alike also end up apart.
        for (int n = 2; taken.contains(name); ++n)
            name = FileNames::stemOf(readable) + QStringLiteral(" (%1)").arg(n) +
                   readable.mid(FileNames::stemOf(readable).size());
        e.name = name;
        taken.insert(name);
    }
}

} // namespace

QStringList FolderListing::readableFiles() const
{
    QStringList out;
    for (const FolderEntry &e : entries) {
        if (e.opensAsFile)
            out << e.name;
    }
    return out;
}

QStringList FolderListing::filesWhere(bool (*accept)(const QString &name)) const
{
    QStringList out;
    for (const FolderEntry &e : entries) {
        // The test gets the shown name, not the native bytes, so a name that had to be numbered is
        // judged with its number.
        if (e.opensAsFile && accept(e.name))
            out << e.name;
    }
    return out;
}

FolderListing listFolder(const QString &dir)
{
    const FolderOpening opened = openFolder(dir);
    if (!opened.ok()) {
        FolderListing out;
        out.error = opened.error;
        out.systemError = opened.systemError;
        return out;
    }
    return listFolder(*opened.folder);
}

FolderListing listFolder(const SafeFileOps::OpenFolder &dir)
{
    FolderListing out;
    // A descriptor of its own: readdir moves the position of the one it reads.
    const int fd = ::openat(dir.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        out.systemError = errno;
        out.error = QString::fromLocal8Bit(std::strerror(errno));
        return out;
    }
    DIR *d = ::fdopendir(fd);
    if (!d) {
        out.systemError = errno;
        out.error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return out;
    }
    errno = 0;
    while (const dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        FolderEntry entry;
        entry.native = QByteArray(e->d_name);
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the listing began
        entry.kind = kindOf(st.st_mode);
        if (entry.kind == FolderEntry::Kind::File) {
            entry.opensAsFile = true;
        } else if (entry.kind == FolderEntry::Kind::Link) {
            struct stat target;
            // With no flags the call follows the link. A link that dangles or leads to a folder
            // stays in the listing but does not count as a file.
            entry.opensAsFile = ::fstatat(fd, e->d_name, &target, 0) == 0 && S_ISREG(target.st_mode);
        }
        out.entries << entry;
        errno = 0;
    }
    const int readError = errno;
    ::closedir(d); // closes fd too
    if (readError != 0) {
        out.systemError = readError;
        out.error = QString::fromLocal8Bit(std::strerror(readError));
        return out;
    }
    // Names can be given only now, since telling them apart needs the whole folder.
    nameEntries(out.entries);
    out.ok = true;
    return out;
}

QString LocalFile::text() const
{
    return native.isEmpty() ? path : NativeFile::pathText(native);
}

namespace {

// The photos of a listing, as files under `dir` (whose bytes are `folder`).
QList<LocalFile> photosOf(const FolderListing &listing, const QString &dir, const QByteArray &folder)
{
    QList<LocalFile> out;
    const QDir base(dir);
    for (const FolderEntry &e : listing.entries) {
        // The slash is added only where it lacks: "/" and "a.jpg" give "/a.jpg", "/photos" and
        // "a.jpg" give "/photos/a.jpg".
        if (e.opensAsFile && CommonUtil::isValidJpgFile(e.name))
            out.append({base.filePath(e.name), folder.endsWith('/') ? folder + e.native : folder + '/' + e.native});
    }
    return out;
}

QByteArray entryOf(const LocalFile &file)
{
    return file.native.mid(file.native.lastIndexOf('/') + 1);
}

bool byNameIgnoringCase(const LocalFile &a, const LocalFile &b)
{
    // Names that differ only in case compare as equal, so std::sort may leave "A.jpg" and "a.jpg"
    // in either order.
    return QString::compare(FileNames::fileName(a.path), FileNames::fileName(b.path), Qt::CaseInsensitive) < 0;
}

// Whether the entry opens as a file now: regular, or a link that leads to one.
bool opensAsFile(const SafeFileOps::OpenFolder &folder, const QByteArray &name)
{
    const std::optional<struct stat> st = folder.entry(name, true);
    return st && S_ISREG(st->st_mode);
}

} // namespace

QList<LocalFile> listPhotoFiles(const QString &dir)
{
    // A folder that cannot be opened has no entries, so it yields an empty list here and its
    // reason is lost; listPhotosIn() keeps the reason.
    return photosOf(listFolder(dir), dir, NativeFile::pathBytes(dir));
}

QList<LocalFile> listPhotoFiles(const SafeFileOps::OpenFolder &dir)
{
    return photosOf(listFolder(dir), dir.path(), NativeFile::pathBytes(dir.path()));
}

QString unreadableFolder(const QString &dir, int error)
{
    const QString name = NativeFile::shownPath(dir);
    // Both codes mean that the path no longer leads to a folder, so the user is told it is gone;
    // other errors carry the system's own text.
    if (error == ENOENT || error == ENOTDIR)
        return QStringLiteral("文件夹“%1”已不存在").arg(name);
    return QStringLiteral("无法读取文件夹“%1”：%2").arg(name, QString::fromLocal8Bit(std::strerror(error)));
}

ListedPhotos listPhotosIn(const QString &dir)
{
    ListedPhotos out;
    // Opened here and not through listFolder(path), so that the entries, the path and the recorded
    // identity all come from the same open folder even if the path is changed meanwhile.
    const FolderOpening opened = openFolder(dir);
    if (!opened.ok()) {
        out.error = unreadableFolder(dir, opened.systemError);
        return out;
    }
    const FolderListing listing = listFolder(*opened.folder);
    if (!listing.ok) {
        out.error = unreadableFolder(dir, listing.systemError);
        return out;
    }
    const QString path = opened.folder->path();
    const Listed listed = listedOf(*opened.folder);
    // Marked readable without another look, since photosOf() takes only entries that open as
    // files.
    for (const LocalFile &file : photosOf(listing, path, NativeFile::pathBytes(path)))
        out.photos.append({file, listed, entryOf(file), true});
    return out;
}

QList<ListedPhoto> listFiles(const QStringList &paths)
{
    QList<ListedPhoto> out;
    struct Seen
    {
        SafeFileOps::Folder open;
        Listed listed;
        std::optional<QHash<QByteArray, QString>> names; // entry → the name its listing shows, read once if needed
    };
    QHash<QString, Seen> folders; // each folder looked at once
    for (const QString &path : paths) {
        const QString dir = QFileInfo(path).path();
        auto it = folders.find(dir);
        if (it == folders.end()) {
            const FolderOpening opened = openFolder(dir);
            // A folder that failed to open is remembered too, so its other files are passed over
            // without a new attempt.
            it = folders.insert(dir, {opened.folder, opened.ok() ? listedOf(*opened.folder) : Listed(), {}});
        }
        if (!it->open)
            continue;
        const QByteArray bytes = NativeFile::pathBytes(path);
        const QByteArray entry = entryOf({path, bytes});
        QString shown = NativeFile::shownPath(path);
        if (!FileNames::isUtf8Name(entry)) {
            // Named as the folder's listing names it: a name in GBK beside
            // the same name in UTF-8 reads "name (2)" wherever it shows.
            if (!it->names) {
                QHash<QByteArray, QString> names;
                for (const FolderEntry &e : listFolder(*it->open).entries)
                    names.insert(e.native, e.name);
                // Set even when the listing came back empty, so a folder is listed at most once
                // however many such names it holds.
                it->names = std::move(names);
            }
            // An entry the listing does not hold keeps its plain readable name.
            shown = QDir(QFileInfo(shown).path()).filePath(it->names->value(entry, QFileInfo(shown).fileName()));
        }
        // The bytes are stored only when the shown path does not encode to them; left empty, they
        // make LocalFile::text() return the path itself.
        out.append({{shown, bytes == QFile::encodeName(shown) ? QByteArray() : bytes},
                    it->listed,
                    entry,
                    opensAsFile(*it->open, entry)});
    }
    return out;
}

QList<ListedPhoto> listChosenPhotos(const QStringList &paths)
{
    QList<ListedPhoto> out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            // The order of the chosen paths stays and only the photos within a folder are sorted.
            // A folder that cannot be read adds nothing, and its error is not passed on.
            QList<ListedPhoto> photos = listPhotosIn(path).photos;
            std::sort(photos.begin(), photos.end(),
                      [](const ListedPhoto &a, const ListedPhoto &b) { return byNameIgnoringCase(a.file, b.file); });
            out << photos;
        } else if (info.isFile() && CommonUtil::isValidJpgFile(info.fileName())) {
            out << listFiles({path});
        }
    }
    return out;
}

OpenedPhotos openPhotos(const QList<ListedPhoto> &photos)
{
    OpenedPhotos out;
    // Keyed by the address of the listed folder, so photos share an open folder when they share
    // that record. The photos passed in hold the records, which keeps the addresses valid during
    // the loop.
    QHash<const ListedFolder *, SafeFileOps::Folder> open; // each folder opened once
    for (const ListedPhoto &photo : photos) {
        // A photo without a recorded folder cannot be checked against anything, so it refuses the
        // run as if its folder had been replaced; `refused` then stays empty.
        if (!photo.folder) {
            out.refusal = kFolderReplaced;
            out.replaced = true;
            break;
        }
        auto it = open.find(photo.folder.get());
        if (it == open.end()) {
            // One folder that cannot be reopened ends the loop and the run, even if the photos
            // before it were fine.
            FolderOpening opened = reopenListed(*photo.folder);
            if (!opened.ok()) {
                out.refusal = opened.error;
                out.replaced = opened.replaced;
                out.refused = photo.folder;
                break;
            }
            it = open.insert(photo.folder.get(), std::move(opened.folder));
        }
        out.photos.append({photo.file, *it, photo.name});
    }
    if (!out.ok())
        out.photos.clear(); // nothing of a run that does not start is held
    return out;
}

RunFolders openRunFolders(const QString &outDir, const QList<ListedPhoto> &photos)
{
    RunFolders run;
    run.sources = openPhotos(photos);
    if (run.sources.ok())
        run.out = openOutputFolder(outDir);
    return run;
}

OutputsAfterRun outputsAfterRun(const SafeFileOps::Folder &out, const QList<SourcePhoto> &)
{
    if (!out)
        return {};
    QString lost = outputsMissing(*out);
    // Worked out before `lost` is moved from in the next line. It is also false when the outputs
    // are where they should be, so it means something only when `lost` is not empty.
    const bool found = !lost.isEmpty() && out->currentPath().has_value();
    return {std::move(lost), found};
}

QStringList listPhotos(const QString &dir)
{
    QStringList out;
    for (const LocalFile &f : listPhotoFiles(dir))
        out << f.path;
    return out;
}

QStringList gatherPhotoTexts(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QList<LocalFile> photos = listPhotoFiles(path);
            // Sorted by the shown names, though what is handed on is the text that leads back to
            // the bytes.
            std::sort(photos.begin(), photos.end(), &byNameIgnoringCase);
            for (const LocalFile &photo : std::as_const(photos))
                out << photo.text();
        } else if (info.isFile() && CommonUtil::isValidJpgFile(info.fileName())) {
            out << path;
        }
    }
    return out;
}
