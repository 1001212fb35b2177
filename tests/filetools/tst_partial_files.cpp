// Two copies of the program writing into one output folder (two windows, or
// two machines on a shared folder): a run that starts there clears only the
// partial files that no copy is writing. The other copy is a second process
// running this same executable, held part-way through a write.

#include "filetools/plain_folder.h"
#include "filetools/safe_file_ops.h"
#include "hostile_folders.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

const char kSecondCopy[] = "QYC_TEST_SECOND_COPY"; // the folder the second copy writes into
const QByteArray kPhoto = QByteArray(1 << 20, 'p');

// The second copy: opens the folder as a run does and writes one output,
// stopping before its first byte until its input closes.
int secondCopy(const QString &dir)
{
    const FolderOpening opened = openOutputFolder(dir);
    if (!opened.ok())
        return 2;
    SafeFileOps::setWriteProbe([](qint64 written) {
        if (written == 0) {
            std::fputs("writing\n", stdout);
            std::fflush(stdout);
            while (std::fgetc(stdin) != EOF) {
            }
        }
        return 0;
    });
    QByteArray name;
    const SafeFileOps::Result result = SafeFileOps::writeNew(*opened.folder, "photo.jpg", kPhoto, &name);
    std::printf("%s %s\n", result.ok() ? "done" : "failed", name.constData());
    return result.ok() ? 0 : 1;
}

} // namespace

class TestPartialFiles : public QObject
{
    Q_OBJECT
private slots:
    void leftoversOfAnotherCopy_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the other copy finishes its write") << false;
        QTest::newRow("the other copy is killed mid-write") << true;
    }
    void leftoversOfAnotherCopy()
    {
        QFETCH(bool, killed);
        HostileFolders::TempDir dir;
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSecondCopy), dir.path());
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(other.waitForStarted());
        while (!other.canReadLine())
            QVERIFY2(other.waitForReadyRead(60000), other.readAllStandardError().constData());
        QCOMPARE(other.readLine(), QByteArray("writing\n"));
        QCOMPARE(HostileFolders::partials(dir.path()).size(), 1);

        // A run of this copy starts in the same folder and writes there too.
        const FolderOpening opened = openOutputFolder(dir.path());
        QVERIFY(opened.ok());
        QCOMPARE(HostileFolders::partials(dir.path()).size(), 1);
        QByteArray mine;
        QVERIFY(SafeFileOps::writeNew(*opened.folder, "mine.jpg", "this copy's output", &mine).ok());

        if (killed) {
            other.kill();
            QVERIFY(other.waitForFinished());
            // Nobody holds what it left: the next run clears it.
            QCOMPARE(HostileFolders::partials(dir.path()).size(), 1);
            QCOMPARE(SafeFileOps::removeLeftovers(*opened.folder), 1);
            QCOMPARE(HostileFolders::entries(dir.path()), QList<QByteArray>{"mine.jpg"});
            return;
        }
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished());
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(other.readAllStandardOutput(), QByteArray("done photo.jpg\n"));
        QCOMPARE(HostileFolders::entries(dir.path()), (QList<QByteArray>{"mine.jpg", "photo.jpg"}));
        QCOMPARE(HostileFolders::read(dir.path(), "photo.jpg"), kPhoto);
    }
};

int main(int argc, char **argv)
{
    if (const char *dir = std::getenv(kSecondCopy))
        return secondCopy(QString::fromLocal8Bit(dir));
    QCoreApplication app(argc, argv);
    TestPartialFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_partial_files.moc"
