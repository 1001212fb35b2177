// The four folder tools (split by copy and by move, compress, watermark,
// delete) against folders that try to make them lose, follow or overwrite
// something. Every row hashes the shoot and a folder outside before and
// after: a source changes only where the tool moves or deletes it, and
// nothing outside ever changes.

#include "filetools/compress_output.h"
#include "filetools/delete_run.h"
#include "filetools/file_names.h"
#include "filetools/folder_listing.h"
#include "filetools/plain_folder.h"
#include "filetools/safe_file_ops.h"
#include "filetools/split_match.h"
#include "filetools/split_run.h"
#include "filetools/watermark_output.h"
#include "hostile_folders.h"
#include "image_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace HostileFolders;

namespace {

enum class Tool
{
    SplitCopy,
    SplitMove,
    Compress,
    Watermark,
    Delete
};

QString outputFolderOf(Tool tool)
{
    switch (tool) {
    case Tool::SplitCopy:
    case Tool::SplitMove:
        return kSplitFolderName;
    case Tool::Compress:
        return kCompressFolderName;
    case Tool::Watermark:
        return kWatermarkFolderName;
    case Tool::Delete:
        break;
    }
    return {};
}

// The file each tool works on: the raw file for a split, the JPEG otherwise.
QByteArray workedOn(Tool tool, const QByteArray &stem)
{
    return stem + (tool == Tool::SplitCopy || tool == Tool::SplitMove ? ".CR2" : ".jpg");
}

// A shoot folder on a card, a destination and a folder outside that holds
// what a link could lead to.
struct Shoot
{
    TempDir root;
    QString card = root.filePath(QStringLiteral("card"));
    QString src = root.filePath(QStringLiteral("card/shoot"));
    QString des = root.filePath(QStringLiteral("des"));
    QString outside = root.filePath(QStringLiteral("outside"));
    QByteArray stem = "IMG_1";

    bool make(const QByteArray &photoStem)
    {
        stem = photoStem;
        return QDir().mkpath(src) && QDir().mkpath(des) && QDir().mkpath(outside) && fill(src, 1) &&
               write(outside, "secret.jpg", "not the program's to touch") &&
               write(outside, "view.jpg", ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(30, 20), 3)));
    }
    // The shoot's names, with pictures of `seed`: another folder of the same
    // names holds other photos under them.
    bool fill(const QString &dir, int seed) const
    {
        const QByteArray jpeg = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(60, 40), seed));
        return QDir().mkpath(dir) && write(dir, stem + ".jpg", jpeg) &&
               write(dir, stem + ".CR2", QByteArray(4096, char('q' + seed))) && write(dir, "keep.jpg", jpeg) &&
               write(dir, "keep.CR2", "another shot");
    }
    QString shown(const QByteArray &name) const { return FileNames::readableName(name); }
};

struct Run
{
    int done = 0;
    QStringList errors;
};

// Each tool as its controller drives it: the same calls, in the same order.
// The source folder is listed when the photographer chooses it, and not held;
// `beforeRun` acts between that and the start, which opens it again and
// refuses unless its path leads to the folder listed.
Run runTool(Tool tool, const Shoot &s, const QString &out, const std::function<void()> &beforeRun = {})
{
    Run run;
    const QByteArray jpgName = s.stem + ".jpg";
    switch (tool) {
    case Tool::SplitCopy:
    case Tool::SplitMove: {
        const FolderOpening source = openFolder(s.src);
        const FolderListing listing = listFolder(*source.folder);
        const Listed listed = listedOf(*source.folder);
        const SplitMatch match = matchNames({s.shown(jpgName)}, listing.readableFiles(), FileNames::TargetType::Raw);
        SplitRun split;
        split.targetDir = out;
        split.mode = tool == Tool::SplitCopy ? TransferMode::Copy : TransferMode::Move;
        for (const FolderEntry &e : listing.entries) {
            if (match.matched.contains(e.name))
                split.files.append({e.name, e.native});
        }
        split.source = listed;
        if (beforeRun)
            beforeRun();
        const SplitEnd end = runSplit(split, [&run](const QString &, const SafeFileOps::Result &r) {
            if (!r.ok())
                run.errors << r.message;
        });
        run.done = end.count;
        if (end.refusal == SplitEnd::SourceReplaced)
            run.errors << kFolderReplaced;
        if (split.files.isEmpty())
            run.errors << QStringLiteral("nothing matched");
        break;
    }
    case Tool::Compress:
    case Tool::Watermark: {
        const QList<ListedPhoto> photos = listPhotosIn(s.src).photos;
        if (beforeRun)
            beforeRun();
        const OpenedPhotos sources = openPhotos(photos);
        if (photos.isEmpty() || !sources.ok()) {
            run.errors << kFolderReplaced;
            break;
        }
        const FolderOpening opened = openOutputFolder(out);
        if (!opened.ok()) {
            run.errors << opened.error;
            break;
        }
        for (const SourcePhoto &photo : sources.photos) {
            if (photo.name != jpgName)
                continue;
            QString error;
            if (tool == Tool::Compress) {
                error = compressInto({photo.file.path, 75, 5'000'000}, photo, *opened.folder).error;
            } else {
                WatermarkJob job;
                job.photoPath = photo.file.text();
                job.text = QStringLiteral("青柚册");
                job.reference = QSizeF(60, 40);
                error = watermarkInto(job, photo, {opened.folder, jpgName, SafeFileOps::IfTaken::Number, {}}).error;
            }
            if (error.isEmpty())
                ++run.done;
            else
                run.errors << error;
        }
        break;
    }
    case Tool::Delete: {
        const Listed listed = listedOf(*openFolder(s.src).folder);
        if (beforeRun)
            beforeRun();
        const DeleteOutcome outcome = runDeletion(planDeletion(*listed, {jpgName}));
        run.done = outcome.deleted.contains(jpgName) ? 1 : 0;
        if (!outcome.refusal.isEmpty())
            run.errors << outcome.refusal;
        for (const auto &[name, reason] : outcome.failed)
            run.errors << name + QStringLiteral("：") + reason;
        break;
    }
    }
    return run;
}

const char *toolName(Tool tool)
{
    switch (tool) {
    case Tool::SplitCopy:
        return "split copy";
    case Tool::SplitMove:
        return "split move";
    case Tool::Compress:
        return "compress";
    case Tool::Watermark:
        return "watermark";
    case Tool::Delete:
        return "delete";
    }
    return "";
}

} // namespace

Q_DECLARE_METATYPE(Tool)

class TestHostileFolders : public QObject
{
    Q_OBJECT
private slots:
    void tools_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<QString>("trap");
        QTest::addColumn<int>("done");      // files the tool reports done
        QTest::addColumn<QString>("error"); // part of its message when not
        const auto row = [](Tool tool, const char *trap, int done, const QString &error = {}) {
            QTest::addRow("%s: %s", toolName(tool), trap) << tool << QString::fromLatin1(trap) << done << error;
        };
        const QString taken = QStringLiteral("目标位置已有同名文件");
        const QString link = QStringLiteral("是一个链接");
        const QString changed = QStringLiteral("原文件在复制时被改动");
        for (Tool tool : {Tool::SplitCopy, Tool::SplitMove, Tool::Compress, Tool::Watermark, Tool::Delete})
            row(tool, "plain", 1);
        row(Tool::SplitCopy, "existing name", 0, taken);
        row(Tool::SplitMove, "existing name", 0, taken);
        row(Tool::Compress, "existing name", 1); // numbered
        row(Tool::Watermark, "existing name", 1);
        row(Tool::SplitCopy, "link in the output folder", 0, taken);
        row(Tool::SplitMove, "link in the output folder", 0, taken);
        row(Tool::Compress, "link in the output folder", 1);
        row(Tool::Watermark, "link in the output folder", 1);
        for (Tool tool : {Tool::SplitCopy, Tool::SplitMove, Tool::Compress, Tool::Watermark})
            row(tool, "output folder is a link", 0, link);
        for (Tool tool : {Tool::SplitCopy, Tool::SplitMove, Tool::Compress, Tool::Watermark, Tool::Delete})
            row(tool, "name not UTF-8", 1);
        // A FIFO would hold open() for ever: it is skipped with a word, and the run goes on.
        for (Tool tool : {Tool::SplitCopy, Tool::SplitMove, Tool::Compress, Tool::Watermark}) {
            row(tool, "FIFO in the photo's place", 0, QStringLiteral("不是普通文件，已跳过"));
            // A link to a photo is read through (a move takes the link itself);
            // one to a FIFO is not, and says what it leads to.
            row(tool, "link in the photo's place", 1);
            row(tool, "link to a FIFO in the photo's place", 0, QStringLiteral("链接指向的不是文件"));
        }
        row(Tool::SplitCopy, "source grows while copied", 0, changed);
        row(Tool::SplitCopy, "source shrinks while copied", 0, changed);
        // Listed, then renamed in a file manager and another folder given its
        // name, or a folder above it turned into a link elsewhere: the
        // start refuses, and nothing of either folder is read, written,
        // moved or deleted.
        for (Tool tool : {Tool::SplitCopy, Tool::SplitMove, Tool::Compress, Tool::Watermark, Tool::Delete}) {
            row(tool, "folder replaced before the start", 0, kFolderReplaced);
            row(tool, "parent became a link before the start", 0, kFolderReplaced);
        }
        for (Tool tool : {Tool::SplitCopy, Tool::Compress, Tool::Watermark})
            row(tool, "full disk", 0, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        row(Tool::SplitMove, "full disk", 1); // a rename writes nothing
        for (Tool tool : {Tool::SplitCopy, Tool::SplitMove, Tool::Compress, Tool::Watermark})
            row(tool, "read-only output folder", 0);
        row(Tool::Delete, "read-only shoot folder", 0);
        for (Tool tool : {Tool::SplitCopy, Tool::SplitMove, Tool::Compress, Tool::Watermark})
            row(tool, "crash leftover", 1);
    }
    void tools()
    {
        QFETCH(Tool, tool);
        QFETCH(QString, trap);
        QFETCH(int, done);
        QFETCH(QString, error);
        Shoot s;
        const bool gbk = trap == QLatin1String("name not UTF-8");
        QVERIFY(s.make(gbk ? kGbkStem : QByteArray("IMG_1")));
        const QString out = QDir(s.des).filePath(outputFolderOf(tool));
        const QByteArray name = workedOn(tool, s.stem);
        const QByteArray numbered = s.stem + " (2)" + name.mid(s.stem.size());
        if (tool != Tool::Delete && trap != QLatin1String("output folder is a link"))
            QVERIFY(QDir().mkpath(out));
        if (trap == QLatin1String("existing name"))
            QVERIFY(write(out, name, "an earlier run's file"));
        if (trap == QLatin1String("link in the output folder"))
            QVERIFY(link(QDir(s.outside).filePath("secret.jpg"), out, name));
        if (trap == QLatin1String("output folder is a link"))
            QVERIFY(QFile::link(s.outside, out));
        if (trap == QLatin1String("crash leftover")) {
            QVERIFY(write(out, ".qyc-Ab12Cd.part", "half a photo"));
            QVERIFY(link(QDir(s.outside).filePath("secret.jpg"), out, ".qyc-Zz9999.part"));
            QVERIFY(write(out, ".qyc-notes.txt", "not ours"));
        }
        const auto sourceBefore = snapshot(s.src);
        const auto outsideBefore = snapshot(s.outside);
        // Where the listed folder is after the trap, and the folder that took its path.
        QString listedNow = s.src;
        QMap<QByteArray, QByteArray> decoyBefore;
        const bool replaced = trap.endsWith(QLatin1String("before the start"));

        Run run;
        {
            std::unique_ptr<ReadOnlyFolder> readOnly;
            std::unique_ptr<FullDisk> full;
            std::unique_ptr<ChangeDuringCopy> change;
            const QByteArray source = native(s.src, name);
            if (trap.startsWith(QLatin1String("read-only"))) {
                readOnly = std::make_unique<ReadOnlyFolder>(tool == Tool::Delete ? s.src : out);
                if (!readOnly->ok())
                    QSKIP("this file system lets everyone write into a read-only folder");
            }
            if (trap == QLatin1String("full disk"))
                full = std::make_unique<FullDisk>();
            if (trap == QLatin1String("source grows while copied"))
                change = std::make_unique<ChangeDuringCopy>(1, [source] {
                    QFile f(QFile::decodeName(source));
                    QVERIFY(f.open(QIODevice::Append) && f.write("more of a photo still arriving") > 0);
                });
            if (trap == QLatin1String("source shrinks while copied"))
                change = std::make_unique<ChangeDuringCopy>(
                    1, [source] { QCOMPARE(::truncate(source.constData(), 100), 0); });
            // Listed as a photo, a FIFO by its turn.
            const std::function<void()> toFifo = [&] {
                QCOMPARE(::unlink(source.constData()), 0);
                QVERIFY(fifo(s.src, name));
            };
            const std::function<void()> replaceFolder = [&] {
                listedNow = s.src + QStringLiteral(".moved");
                QVERIFY(QDir().rename(s.src, listedNow));
                QVERIFY(s.fill(s.src, 2));
                decoyBefore = snapshot(s.src);
            };
            const std::function<void()> parentToLink = [&] {
                const QString decoy = s.root.filePath(QStringLiteral("decoy"));
                listedNow = s.card + QStringLiteral(".moved/shoot");
                QVERIFY(QDir().rename(s.card, s.card + QStringLiteral(".moved")));
                QVERIFY(s.fill(decoy + QStringLiteral("/shoot"), 2));
                QVERIFY(QFile::link(decoy, s.card));
                decoyBefore = snapshot(s.src);
            };
            const std::function<void()> toLink = [&] {
                QCOMPARE(::unlink(source.constData()), 0);
                QVERIFY(link(QDir(s.outside).filePath("view.jpg"), s.src, name));
            };
            const std::function<void()> toLinkToFifo = [&] {
                QCOMPARE(::unlink(source.constData()), 0);
                QVERIFY(fifo(s.outside, "pipe.jpg"));
                QVERIFY(link(QDir(s.outside).filePath("pipe.jpg"), s.src, name));
            };
            std::function<void()> beforeRun;
            if (trap == QLatin1String("FIFO in the photo's place"))
                beforeRun = toFifo;
            else if (trap == QLatin1String("link in the photo's place"))
                beforeRun = toLink;
            else if (trap == QLatin1String("link to a FIFO in the photo's place"))
                beforeRun = toLinkToFifo;
            else if (trap == QLatin1String("folder replaced before the start"))
                beforeRun = replaceFolder;
            else if (trap == QLatin1String("parent became a link before the start"))
                beforeRun = parentToLink;
            run = runTool(tool, s, out, beforeRun);
        }
        QCOMPARE(run.done, done);
        if (!error.isEmpty()) {
            QCOMPARE(run.errors.size(), 1);
            QVERIFY2(run.errors.constFirst().contains(error), qPrintable(run.errors.constFirst()));
        }

        // Nothing outside changed; the shoot changed only where the tool moves or deletes.
        auto outsideAfter = snapshot(s.outside);
        outsideAfter.remove("pipe.jpg"); // the trap's own
        QCOMPARE(outsideAfter, outsideBefore);
        if (replaced) {
            QCOMPARE(snapshot(listedNow), sourceBefore);
            QCOMPARE(snapshot(s.src), decoyBefore);
            if (tool != Tool::Delete)
                QCOMPARE(entries(out), QList<QByteArray>{});
            return;
        }
        auto sourceExpected = sourceBefore;
        if (tool == Tool::SplitMove && done == 1)
            sourceExpected.remove(name);
        if (tool == Tool::Delete && done == 1) {
            sourceExpected.remove(s.stem + ".jpg");
            sourceExpected.remove(s.stem + ".CR2");
        }
        const bool trapChangesSource =
            trap.startsWith(QLatin1String("source ")) || trap.endsWith(QLatin1String("in the photo's place"));
        if (trapChangesSource)
            sourceExpected.remove(name); // the trap itself changed it
        auto sourceAfter = snapshot(s.src);
        if (trapChangesSource)
            sourceAfter.remove(name);
        QCOMPARE(sourceAfter, sourceExpected);
        if (tool == Tool::Delete)
            return;

        // What the output folder holds.
        if (trap == QLatin1String("output folder is a link")) {
            QVERIFY(isLink(s.des, outputFolderOf(tool).toUtf8()));
            return;
        }
        const QList<QByteArray> partialsLeft = partials(out);
        QCOMPARE(partialsLeft,
                 trap == QLatin1String("crash leftover") ? QList<QByteArray>{".qyc-Zz9999.part"} : QList<QByteArray>{});
        if (trap == QLatin1String("crash leftover"))
            QVERIFY(exists(out, ".qyc-notes.txt"));
        if (trap == QLatin1String("existing name")) {
            QCOMPARE(read(out, name), QByteArray("an earlier run's file"));
            QCOMPARE(exists(out, numbered), done == 1);
        } else if (trap == QLatin1String("link in the output folder")) {
            QVERIFY(isLink(out, name));
            QCOMPARE(exists(out, numbered), done == 1);
        } else if (trap == QLatin1String("link in the photo's place")) {
            // Read through: the copy holds what the link leads to; a move took the link.
            if (tool == Tool::SplitCopy)
                QCOMPARE(read(out, name), read(s.outside, "view.jpg"));
            else if (tool == Tool::SplitMove)
                QVERIFY(isLink(out, name) && !exists(s.src, name));
            else
                QVERIFY2(exists(out, name), name.constData());
        } else if (done == 1) {
            QVERIFY2(exists(out, name), name.constData());
            if (tool == Tool::SplitCopy || tool == Tool::SplitMove)
                QCOMPARE(read(out, name), QByteArray(4096, 'r'));
        } else if (!trap.startsWith(QLatin1String("read-only"))) {
            QVERIFY(!exists(out, name));
        }
    }

    // A folder swapped for a link to another folder between two files of a
    // run: the run goes on in the folder it opened, now moved aside; but a
    // move whose outputs' folder is no longer at its path removes no
    // original more, and stops. Nothing is read, written, replaced, moved or
    // deleted in the other folder, and every source is where the tool leaves
    // it, bytes unchanged. The swapped folder is the outputs' or the
    // photos' (the delete's only one).
    void folderSwappedMidRun_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<bool>("replace"); // the watermark's 替换 of earlier outputs
        QTest::addColumn<bool>("source");  // the photos' folder is swapped, not the outputs'
        for (Tool tool : {Tool::SplitCopy, Tool::SplitMove, Tool::Compress, Tool::Watermark}) {
            QTest::addRow("%s, the output folder", toolName(tool)) << tool << false << false;
            QTest::addRow("%s, the photos' folder", toolName(tool)) << tool << false << true;
        }
        QTest::addRow("delete, the photos' folder") << Tool::Delete << false << true;
        QTest::addRow("watermark, replacing earlier outputs") << Tool::Watermark << true << false;
    }
    void folderSwappedMidRun()
    {
        QFETCH(Tool, tool);
        QFETCH(bool, replace);
        QFETCH(bool, source);
        Shoot s;
        QVERIFY(s.make("IMG_1"));
        const QList<QByteArray> stems{"IMG_1", "IMG_2", "IMG_3"};
        const QByteArray jpeg = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(60, 40)));
        for (const QByteArray &stem : stems) {
            QVERIFY(write(s.src, stem + ".jpg", jpeg));
            QVERIFY(write(s.src, stem + ".CR2", "raw of " + stem));
            // What a run that followed the link would take, replace or delete.
            QVERIFY(write(s.outside, stem + ".jpg", "not the program's to touch"));
            QVERIFY(write(s.outside, stem + ".CR2", "not the program's to touch"));
        }
        const bool inPlace = tool == Tool::Delete;
        const bool split = tool == Tool::SplitCopy || tool == Tool::SplitMove;
        const QString out = QDir(s.des).filePath(outputFolderOf(tool));
        const QString swapped = source ? s.src : out;
        if (!inPlace)
            QVERIFY(QDir().mkpath(out));
        if (replace) {
            for (const QByteArray &stem : stems)
                QVERIFY(write(out, stem + ".jpg", "an earlier run's file"));
        }
        const auto sourceBefore = snapshot(s.src);
        const auto outsideBefore = snapshot(s.outside);
        QString moved;
        const auto swap = [&] {
            if (moved.isEmpty())
                moved = swapForLink(swapped, s.outside);
        };

        // The photos' folder as the tool listed it, opened again when the run starts.
        const FolderOpening listed = reopenListed(*listedOf(*openFolder(s.src).folder));
        QVERIFY(listed.ok() && stillAtItsPath(*listed.folder));
        int done = 0;
        QStringList errors;
        switch (tool) {
        case Tool::SplitCopy:
        case Tool::SplitMove: {
            SplitRun run;
            run.source = listedOf(*listed.folder);
            run.targetDir = out;
            run.mode = tool == Tool::SplitCopy ? TransferMode::Copy : TransferMode::Move;
            for (const QByteArray &stem : stems)
                run.files.append({QString::fromUtf8(stem + ".CR2"), stem + ".CR2"});
            // The run tells each file's end on its own thread, before the next one starts.
            done = runSplit(run, [&](const QString &, const SafeFileOps::Result &r) {
                       swap();
                       if (!r.ok())
                           errors << r.message;
                   }).count;
            break;
        }
        case Tool::Compress:
        case Tool::Watermark: {
            const FolderOpening opened = openOutputFolder(out);
            QVERIFY(opened.ok());
            QList<SourcePhoto> photos;
            for (const QByteArray &stem : stems)
                photos.append(
                    {{QDir(s.src).filePath(QString::fromUtf8(stem + ".jpg")), {}}, listed.folder, stem + ".jpg"});
            for (const SourcePhoto &photo : std::as_const(photos)) {
                QString error;
                if (tool == Tool::Compress) {
                    error = compressInto({photo.file.path, 75, 5'000'000}, photo, *opened.folder).error;
                } else {
                    WatermarkJob job;
                    job.photoPath = photo.file.path;
                    job.text = QStringLiteral("青柚册");
                    job.reference = QSizeF(60, 40);
                    const auto ifTaken = replace ? SafeFileOps::IfTaken::ReplaceFile : SafeFileOps::IfTaken::Number;
                    error = watermarkInto(job, photo, {opened.folder, photo.name, ifTaken, {}}).error;
                }
                done += error.isEmpty() ? 1 : 0;
                if (!error.isEmpty())
                    errors << error;
                swap();
            }
            break;
        }
        case Tool::Delete: {
            const DeletePlan plan = planDeletion(listed.folder, {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"});
            swap();
            const DeleteOutcome outcome = runDeletion(plan);
            done = int(outcome.deleted.size());
            for (const auto &[name, reason] : outcome.failed)
                errors << name + QStringLiteral("：") + reason;
            break;
        }
        }
        QVERIFY2(!moved.isEmpty(), "the folder was not swapped");
        // A move stops at the first file after its outputs' folder went: the
        // rest stay where they were.
        const bool stopped = tool == Tool::SplitMove && !source;
        const QList<QByteArray> went = stopped ? stems.mid(0, 1) : stems;
        const QStringList kept{SafeFileOps::kTargetGone, QStringLiteral("分片已停止，原文件仍在原处")};
        QCOMPARE(errors, stopped ? kept : QStringList());
        QCOMPARE(done, inPlace ? 6 : int(went.size()));
        QCOMPARE(snapshot(s.outside), outsideBefore);
        QVERIFY(isLink(QFileInfo(swapped).path(), QFileInfo(swapped).fileName().toUtf8()));
        // A swapped photos' folder is told: a run starting after this would be refused.
        QCOMPARE(stillAtItsPath(*listed.folder), !source);

        // Every source where the tool leaves it, its bytes unchanged.
        const QString sourceNow = source ? moved : s.src;
        const QString outNow = source ? out : moved;
        auto sourceExpected = sourceBefore;
        for (const QByteArray &stem : stems) {
            if (tool == Tool::SplitMove) {
                if (!went.contains(stem))
                    continue;
                QCOMPARE(snapshot(outNow).value(stem + ".CR2"), sourceBefore.value(stem + ".CR2"));
                sourceExpected.remove(stem + ".CR2");
            } else if (tool == Tool::Delete) {
                sourceExpected.remove(stem + ".jpg");
                sourceExpected.remove(stem + ".CR2");
            }
        }
        QCOMPARE(snapshot(sourceNow), sourceExpected);
        if (inPlace)
            return;

        // Every output in the folder the run opened, made of the photos listed.
        for (const QByteArray &stem : went) {
            const QByteArray name = stem + (split ? ".CR2" : ".jpg");
            QVERIFY2(exists(outNow, name), name.constData());
            QVERIFY(read(outNow, name) != "an earlier run's file");
            if (split)
                QCOMPARE(snapshot(outNow).value(name), sourceBefore.value(name));
        }
        QCOMPARE(partials(outNow), QList<QByteArray>{});
    }

    // A card taken out and another put in the same reader: the same device,
    // most often the same numbers for its folders, yet another folder, which
    // a run does not take for the one listed. The listing does not hold the
    // card: it can be taken out.
    void anotherCardIsAnotherFolder()
    {
        if (!hasPrivateMounts())
            QSKIP(qPrintable(QStringLiteral("no cards here: ") + noPrivateMountsReason()));
        TempDir root;
        const QString reader = root.filePath("card");
        const QString shoot = reader + "/DCIM";
        QVERIFY(QDir().mkpath(reader));
        Listed listed;
        {
            Card first(reader);
            QVERIFY2(first.ok(), std::strerror(first.error()));
            QVERIFY(QDir().mkpath(shoot) && write(shoot, "IMG_1.jpg", "first card"));
            const ListedPhotos photos = listPhotosIn(shoot);
            QCOMPARE(photos.photos.size(), 1);
            listed = photos.photos.constFirst().folder;
            QVERIFY(reopenListed(*listed).ok()); // still in: the same folder
            QVERIFY2(first.eject(), std::strerror(first.error()));
        }
        Card second(reader);
        QVERIFY(second.ok());
        QVERIFY(QDir().mkpath(shoot) && write(shoot, "IMG_1.jpg", "second card"));
        const FolderOpening reopened = reopenListed(*listed);
        QVERIFY(!reopened.ok());
        QCOMPARE(reopened.error, kFolderReplaced);
    }

    // A path whose name the file dialog could not carry (U+FFFD where the
    // name had bytes) is told apart from one that leads where it says, and
    // names the entry as its folder's listing reads it.
    void namesTheDialogLost()
    {
        TempDir root;
        const QString base = root.path();
        QVERIFY(::mkdir(native(base, kGbkStem).constData(), 0755) == 0);
        QVERIFY(::mkdir(native(base, kGbkStem + "/DCIM").constData(), 0755) == 0);
        QVERIFY(write(base, kGbkStem + ".jpg", "a photo"));
        QVERIFY(QDir().mkpath(base + QStringLiteral("/真的\uFFFD名字"))); // U+FFFD in a real UTF-8 name
        const QString lost = QFile::decodeName(native(base, kGbkStem));   // as the dialog reads it
        const QString at = QStringLiteral("（位于 %1）").arg(base);
        const QString tail = QStringLiteral("的名称不是UTF-8编码，无法读取，请重命名后再选择");
        QVERIFY(mayHaveLostName(lost));
        QCOMPARE(lostNameRefusal(lost), QStringLiteral("文件夹“测试”") + at + tail);
        QCOMPARE(lostNameRefusal(lost + "/DCIM"), QStringLiteral("文件夹“测试”") + at + tail);
        QCOMPARE(lostNameRefusal(lost + ".jpg"), QStringLiteral("文件“测试.jpg”") + at + tail);
        QCOMPARE(lostNameRefusal(base + QStringLiteral("/真的\uFFFD名字")), QString());
        QCOMPARE(lostNameRefusal(base), QString());
        QVERIFY(!mayHaveLostName(base));
        // Nothing is created from such a path: an output folder there is refused.
        const auto before = snapshot(base);
        QVERIFY(!openOutputFolder(lost + "/" + kCompressFolderName).ok());
        QCOMPARE(snapshot(base), before);
    }

    // Replacing an earlier output never replaces the photo itself, under
    // whichever name it lies in "水印": a link to it stays (the output gets
    // a number), the photo under a second name is skipped.
    void watermarkNeverReplacesThePhoto()
    {
        Shoot s;
        QVERIFY(s.make("IMG_1"));
        const QString out = QDir(s.des).filePath(kWatermarkFolderName);
        QVERIFY(QDir().mkpath(out));
        QVERIFY(link(QDir(s.src).filePath("IMG_1.jpg"), out, "IMG_1.jpg"));
        QVERIFY(::link(native(s.src, "keep.jpg").constData(), native(out, "keep.jpg").constData()) == 0);
        const auto before = snapshot(s.src);
        const SafeFileOps::Folder folder = openOutputFolder(out).folder;
        QVERIFY(folder);
        const OpenedPhotos photos = openPhotos(listPhotosIn(s.src).photos);
        QVERIFY(photos.ok());
        const auto exportAs = [&](const QByteArray &name) {
            const auto photo = std::find_if(photos.photos.cbegin(), photos.photos.cend(),
                                            [&](const SourcePhoto &p) { return p.name == name; });
            WatermarkJob job;
            job.photoPath = photo->file.text();
            job.text = QStringLiteral("青柚册");
            job.reference = QSizeF(60, 40);
            return watermarkInto(job, *photo, {folder, name, SafeFileOps::IfTaken::ReplaceFile, {}});
        };
        QCOMPARE(exportAs("IMG_1.jpg").writtenName, QByteArray("IMG_1 (2).jpg"));
        QVERIFY(!exportAs("keep.jpg").ok());
        QCOMPARE(snapshot(s.src), before);
        QVERIFY(isLink(out, "IMG_1.jpg"));
        QCOMPARE(entries(out), (QList<QByteArray>{"IMG_1 (2).jpg", "IMG_1.jpg", "keep.jpg"}));
    }
};

int main(int argc, char **argv)
{
    // Before any thread: the cards this test puts in and takes out are its own mounts.
    HostileFolders::enterPrivateMounts();
    // The watermark's text layout needs the GUI application; no widgets.
    QGuiApplication app(argc, argv);
    TestHostileFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostile_folders.moc"
