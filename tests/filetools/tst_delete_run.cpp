// The synchronised delete: which entries of a shoot folder go with a
// selected photo, and what it never touches.

#include "filetools/delete_run.h"
#include "hostile_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The plan as the tool makes it: the folder listed when chosen, opened
// again for the run.
DeletePlan planIn(const QString &dir, const QList<QByteArray> &names)
{
    // The open folder lives until this function returns, so planDeletion() can be given what
    // listedOf() makes of it; listed.folder may be dereferenced only after the ok() check.
    const FolderOpening listed = openFolder(dir);
    if (!listed.ok()) {
        // A folder that cannot be opened still yields a plan, carrying only the error, so a test
        // can pass it straight to runDeletion() and look at the outcome.
        DeletePlan refused;
        refused.error = listed.error;
        return refused;
    }
    return planDeletion(*listedOf(*listed.folder), names);
}

bool touch(const QString &path)
{
    QFile f(path);
    // Exactly one byte must be accepted, so a file that opens but takes no data fails the caller's
    // QVERIFY.
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

QList<QByteArray> bytes(const QStringList &names)
{
    QList<QByteArray> out;
    for (const QString &n : names)
        out << n.toUtf8();
    return out;
}

// Comparing as sets leaves the order of deletion free; it also folds duplicates, so a name
// reported twice would not show here.
QSet<QByteArray> set(const QList<QByteArray> &names)
{
    return {names.cbegin(), names.cend()};
}

QSet<QString> entries(const QString &dir)
{
    // Hidden is needed to see ".xmp", and System to see links whose target is missing; without
    // them a leftover entry could escape the comparison.
    const QStringList list = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    return {list.cbegin(), list.cend()};
}

// Near misses sit side by side: "img_0001.cr2" differs from "IMG_0001.CR2" only in case, so the
// list needs a case-sensitive file system. No row selects "R.CR2", which must always survive.
const QStringList kShoot{"IMG_0001.JPG", "IMG_0001.CR2", "IMG_0001.xmp", "img_0001.cr2", "IMG_0001.JPG.xmp",
                         "A.1.jpg",      "A.1.NEF",      "A.jpg",        "x.jpg.jpg",    "x.jpg.CR2",
                         "x.jpg",        "a.png.b.png",  "a.b.jpg",      "P.jpg",        "P.png",
                         "P.CR2",        "R.CR2"};

} // namespace

class TestDeleteRun : public QObject
{
    Q_OBJECT
private slots:
    void baseNames_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("gone");
        // Cut at the last dot, the selection gives "IMG_0001". "IMG_0001.JPG.xmp" gives
        // "IMG_0001.JPG" and stays, as does "img_0001.cr2", because case counts.
        QTest::newRow("same base name, any extension")
            << QStringList{"IMG_0001.JPG"} << QStringList{"IMG_0001.JPG", "IMG_0001.CR2", "IMG_0001.xmp"};
        QTest::newRow("only the last extension counts") << QStringList{"A.1.jpg"} << QStringList{"A.1.jpg", "A.1.NEF"};
        // The base name here is "x.jpg", which "x.jpg.CR2" shares; the file "x.jpg" itself has the
        // base name "x".
        QTest::newRow("x.jpg.jpg spares x.jpg") << QStringList{"x.jpg.jpg"} << QStringList{"x.jpg.jpg", "x.jpg.CR2"};
        QTest::newRow("a.png.b.png spares a.b.jpg") << QStringList{"a.png.b.png"} << QStringList{"a.png.b.png"};
        // Both selections have the base name "P", so "P.CR2" is matched twice and must still go
        // without a failure.
        QTest::newRow("a jpeg and a png of one shot")
            << QStringList{"P.jpg", "P.png"} << QStringList{"P.jpg", "P.png", "P.CR2"};
        QTest::newRow("x.jpg takes its own") << QStringList{"x.jpg", "A.jpg"} << QStringList{"x.jpg", "A.jpg"};
    }
    void baseNames()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, gone);
        QTemporaryDir dir;
        for (const QString &name : kShoot)
            QVERIFY(touch(dir.filePath(name)));
        const DeleteOutcome out = runDeletion(planIn(dir.path(), bytes(selected)));
        QVERIFY(out.allWent());
        QCOMPARE(set(out.deleted), set(bytes(gone)));
        // What should remain is worked out from the whole shoot, so a file deleted but not
        // reported fails too.
        QSet<QString> expected(kShoot.cbegin(), kShoot.cend());
        for (const QString &g : gone)
            expected.remove(g);
        QCOMPARE(entries(dir.path()), expected);
    }

    void linksGoFoldersStay()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        QVERIFY(touch(dir.filePath("IMG_9.jpg")));
        QVERIFY(touch(outside.filePath("IMG_9.CR2")));
        // The link matches by its own name and is deleted as an entry; the file it leads to must
        // outlive it.
        QVERIFY(QFile::link(outside.filePath("IMG_9.CR2"), dir.filePath("IMG_9.CR2")));
        QVERIFY(QDir(dir.path()).mkpath("IMG_9/IMG_9.CR2")); // a folder named like the base name
        QVERIFY(QDir(dir.path()).mkpath("IMG_9.NEF"));       // and one named like a raw file
        QVERIFY(touch(dir.filePath("IMG_9/IMG_9.jpg")));
        const DeleteOutcome out = runDeletion(planIn(dir.path(), {"IMG_9.jpg"}));
        QVERIFY(out.allWent());
        QCOMPARE(entries(dir.path()), (QSet<QString>{"IMG_9", "IMG_9.NEF"}));
        QVERIFY(QFileInfo::exists(outside.filePath("IMG_9.CR2")));
        QVERIFY(QFileInfo::exists(dir.filePath("IMG_9/IMG_9.jpg")));
    }

    void failuresAreReported()
    {
        QTemporaryDir dir;
        for (const char *name : {"F.jpg", "F.CR2", "F.xmp", "G.jpg"})
            QVERIFY(touch(dir.filePath(name)));
        // The plan is fixed here, so the changes below reach runDeletion() as differences between
        // the plan and the disk.
        const DeletePlan plan = planIn(dir.path(), {"F.jpg", "G.jpg"});
        // Between reading and deleting, one entry becomes a folder and another vanishes.
        QVERIFY(QFile::remove(dir.filePath("F.CR2")));
        QVERIFY(QDir(dir.path()).mkdir("F.CR2"));
        QVERIFY(QFile::remove(dir.filePath("G.jpg")));
        const DeleteOutcome out = runDeletion(plan);
        // The folder now at "F.CR2" causes this; a vanished file alone leaves allWent() true, as
        // the "H.jpg" test shows.
        QVERIFY(!out.allWent());
        QCOMPARE(out.failed.size(), 1);
        QCOMPARE(out.failed.first().first, QString("F.CR2"));
        QVERIFY(!out.failed.first().second.isEmpty());
        QCOMPARE(set(out.deleted), (QSet<QByteArray>{"F.jpg", "F.xmp"}));
        QCOMPARE(out.gone, QList<QByteArray>{"G.jpg"}); // gone before its turn: not deleted by this run
        QCOMPARE(entries(dir.path()), QSet<QString>{"F.CR2"});

        // The base name of ".xmp" is empty, so an empty selected name would take it if empty names
        // were allowed to match.
        QVERIFY(touch(dir.filePath(".xmp")));
        const DeleteOutcome none = runDeletion(planIn(dir.path(), {QByteArray(), "../F.CR2"}));
        QVERIFY(none.deleted.isEmpty() && none.gone.isEmpty());
        QCOMPARE(entries(dir.path()), (QSet<QString>{"F.CR2", ".xmp"}));

        const DeleteOutcome unreadable = runDeletion(planIn(dir.filePath("missing"), {"F.jpg"}));
        // Nothing was deleted here, so allWent() has to be false for the caller to tell an
        // unreadable folder from a finished run.
        QVERIFY(!unreadable.allWent());
        QVERIFY(unreadable.deleted.isEmpty());
    }

    void selectedPhotoAlreadyGoneIsToldApart()
    {
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath("H.CR2")));
        // "H.jpg" is missing before the plan is made, yet its name still selects "H.CR2".
        const DeleteOutcome out = runDeletion(planIn(dir.path(), {"H.jpg"}));
        QVERIFY(out.allWent());
        QCOMPARE(out.gone, QList<QByteArray>{"H.jpg"});
        QCOMPARE(out.deleted, QList<QByteArray>{"H.CR2"});
    }

    // Names in GBK (a zip from a Chinese Windows) are deleted by their own
    // bytes; the UTF-8 file that reads the same stays.
    void namesThatAreNotUtf8()
    {
        HostileFolders::TempDir dir;
        const QByteArray gbk = HostileFolders::kGbkStem;
        for (const QByteArray &name : {gbk + ".JPG", gbk + ".CR2", QByteArray("测试.JPG"), QByteArray("测试.CR2")})
            QVERIFY(HostileFolders::write(dir.path(), name, "x"));
        const DeleteOutcome out = runDeletion(planIn(dir.path(), {gbk + ".JPG"}));
        QVERIFY(out.allWent());
        QCOMPARE(set(out.deleted), (QSet<QByteArray>{gbk + ".JPG", gbk + ".CR2"}));
        // The selected name was found by its bytes; a detour through text would have reported it
        // as gone.
        QVERIFY(out.gone.isEmpty());
        // This compares lists, so order matters: ".CR2" comes before ".JPG".
        QCOMPARE(HostileFolders::entries(dir.path()), (QList<QByteArray>{"测试.CR2", "测试.JPG"}));
    }
};

QTEST_GUILESS_MAIN(TestDeleteRun)
#include "tst_delete_run.moc"
