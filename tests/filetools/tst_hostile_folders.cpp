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
#include "filetools/split_match.h"
#include "filetools/split_run.h"
#include "filetools/watermark_output.h"
#include "hostile_folders.h"
#include "image_fixtures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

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

// A shoot folder, a destination and a folder outside that holds what a
// link could lead to.
struct Shoot
{
    TempDir root;
    QString src = root.filePath(QStringLiteral("shoot"));
    QString des = root.filePath(QStringLiteral("des"));
    QString outside = root.filePath(QStringLiteral("outside"));
    QByteArray stem = "IMG_1";

    bool make(const QByteArray &photoStem)
    {
        stem = photoStem;
        const QByteArray jpeg = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(60, 40)));
        return QDir().mkpath(src) && QDir().mkpath(des) && QDir().mkpath(outside) && write(src, stem + ".jpg", jpeg) &&
               write(src, stem + ".CR2", QByteArray(4096, 'r')) && write(src, "keep.jpg", jpeg) &&
               write(src, "keep.CR2", "another shot") && write(outside, "secret.jpg", "not the program's to touch");
    }
    QString shown(const QByteArray &name) const { return FileNames::readableName(name); }
};

struct Run
{
    int done = 0;
    QStringList errors;
};

// Each tool as its controller drives it: the same calls, in the same order.
Run runTool(Tool tool, const Shoot &s, const QString &out)
{
    Run run;
    const QByteArray jpgName = s.stem + ".jpg";
    switch (tool) {
    case Tool::SplitCopy:
    case Tool::SplitMove: {
        const FolderListing listing = listFolder(s.src);
        const SplitMatch match = matchNames({s.shown(jpgName)}, listing.plainFiles(), FileNames::TargetType::Raw);
        SplitRun split;
        split.srcPath = s.src;
        split.targetDir = out;
        split.mode = tool == Tool::SplitCopy ? TransferMode::Copy : TransferMode::Move;
        for (const FolderEntry &e : listing.entries) {
            if (match.matched.contains(e.name))
                split.files.append({e.name, e.native});
        }
        run.done = runSplit(split, [&run](const QString &, const SafeFileOps::Result &r) {
            if (!r.ok())
                run.errors << r.message;
        });
        if (split.files.isEmpty())
            run.errors << QStringLiteral("nothing matched");
        break;
    }
    case Tool::Compress:
    case Tool::Watermark: {
        if (const QString error = prepareOutputFolder(out); !error.isEmpty()) {
            run.errors << error;
            break;
        }
        for (const LocalFile &photo : listPhotoFiles(s.src)) {
            if (!photo.native.endsWith('/' + jpgName))
                continue;
            QString error;
            if (tool == Tool::Compress) {
                error = compressInto({photo.path, 75, 5'000'000, photo.native}, out).error;
            } else {
                WatermarkJob job;
                job.photoPath = photo.path;
                job.text = QStringLiteral("青柚册");
                job.reference = QSizeF(60, 40);
                error = watermarkInto(job, {out, jpgName, SafeFileOps::IfTaken::Number}).error;
            }
            if (error.isEmpty())
                ++run.done;
            else
                run.errors << error;
        }
        break;
    }
    case Tool::Delete: {
        const DeleteOutcome outcome = runDeletion(planDeletion(s.src, {jpgName}));
        run.done = outcome.deleted.contains(jpgName) ? 1 : 0;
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
        for (Tool tool : {Tool::SplitCopy, Tool::SplitMove, Tool::Compress, Tool::Delete})
            row(tool, "name not UTF-8", 1);
        // The watermark tool opens photos by their shown path: it reports such a photo, and changes nothing.
        row(Tool::Watermark, "name not UTF-8", 0);
        row(Tool::SplitCopy, "source grows while copied", 0, changed);
        row(Tool::SplitCopy, "source shrinks while copied", 0, changed);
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
            run = runTool(tool, s, out);
        }
        QCOMPARE(run.done, done);
        if (!error.isEmpty()) {
            QCOMPARE(run.errors.size(), 1);
            QVERIFY2(run.errors.constFirst().contains(error), qPrintable(run.errors.constFirst()));
        }

        // Nothing outside changed; the shoot changed only where the tool moves or deletes.
        QCOMPARE(snapshot(s.outside), outsideBefore);
        auto sourceExpected = sourceBefore;
        if (tool == Tool::SplitMove && done == 1)
            sourceExpected.remove(name);
        if (tool == Tool::Delete && done == 1) {
            sourceExpected.remove(s.stem + ".jpg");
            sourceExpected.remove(s.stem + ".CR2");
        }
        if (trap.startsWith(QLatin1String("source ")))
            sourceExpected.remove(name); // the trap itself changed it
        auto sourceAfter = snapshot(s.src);
        if (trap.startsWith(QLatin1String("source ")))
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
        } else if (done == 1) {
            QVERIFY2(exists(out, name), name.constData());
            if (tool == Tool::SplitCopy || tool == Tool::SplitMove)
                QCOMPARE(read(out, name), QByteArray(4096, 'r'));
        } else if (!trap.startsWith(QLatin1String("read-only"))) {
            QVERIFY(!exists(out, name));
        }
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
        const auto exportAs = [&](const QByteArray &name) {
            WatermarkJob job;
            job.photoPath = QDir(s.src).filePath(QString::fromUtf8(name));
            job.text = QStringLiteral("青柚册");
            job.reference = QSizeF(60, 40);
            return watermarkInto(job, {out, name, SafeFileOps::IfTaken::ReplaceFile});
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
    // The watermark's text layout needs the GUI application; no widgets.
    QGuiApplication app(argc, argv);
    TestHostileFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostile_folders.moc"
