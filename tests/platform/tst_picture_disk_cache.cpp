// The pictures' disk cache as it starts on a folder an earlier session
// filled: the size it goes on from must be what is on disk, and a folder
// already over the bound is cleared on the first picture stored.

#include "platform/picture_disk_cache.h"

#include <QDirIterator>
#include <QNetworkDiskCache>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 kEntryBytes = 64 * 1024;

QNetworkCacheMetaData pictureAt(const QString &name)
{
    QNetworkCacheMetaData meta;
    meta.setUrl(QUrl(QStringLiteral("https://cdn.example/image/%1.jpg").arg(name)));
    meta.setSaveToDisk(true);
    meta.setRawHeaders({{"Content-Type", "image/jpeg"}});
    return meta;
}

void store(QNetworkDiskCache &cache, const QString &name)
{
    QIODevice *device = cache.prepare(pictureAt(name));
    QVERIFY(device);
    device->write(QByteArray(kEntryBytes, 'x'));
    cache.insert(device);
}

// What Qt's own walk of the folder would count: every entry, every level.
qint64 bytesOnDisk(const QString &dir)
{
    qint64 bytes = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.fileName().endsWith(QLatin1String(".d")))
            bytes += info.size();
    }
    return bytes;
}

} // namespace

class TestPictureDiskCache : public QObject
{
    Q_OBJECT
private slots:
    void startsFromWhatAnEarlierSessionLeft_data()
    {
        QTest::addColumn<int>("earlier");
        QTest::addColumn<qint64>("bound");
        QTest::newRow("empty folder") << 0 << 4 * 1024 * 1024LL;
        QTest::newRow("under the bound") << 40 << 4 * 1024 * 1024LL;
        QTest::newRow("over the bound") << 40 << 1024 * 1024LL;
    }
    void startsFromWhatAnEarlierSessionLeft()
    {
        QFETCH(int, earlier);
        QFETCH(qint64, bound);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            QNetworkDiskCache before;
            before.setCacheDirectory(dir.path());
            before.setMaximumCacheSize(64 * 1024 * 1024);
            for (int i = 0; i < earlier; ++i)
                store(before, QStringLiteral("earlier-%1").arg(i));
        }
        const qint64 left = bytesOnDisk(dir.path());
        QCOMPARE(PictureDiskCache::entryBytes(dir.path()), left);

        PictureDiskCache cache(dir.path(), bound);
        store(cache, QStringLiteral("first"));
        const qint64 now = bytesOnDisk(dir.path());
        QVERIFY(cache.metaData(pictureAt(QStringLiteral("first")).url()).isValid());
        // The size the cache goes on from is what the folder holds, so its
        // bound keeps holding as the session stores more.
        QCOMPARE(cache.cacheSize(), now);
        if (left < bound)
            QVERIFY(now > left);
        else
            QVERIFY2(now < bound, qPrintable(QStringLiteral("%1 bytes left over %2").arg(now).arg(bound)));
    }

    void countsNothingOfAFolderThatIsNotThere()
    {
        QCOMPARE(PictureDiskCache::entryBytes(QStringLiteral("/nonexistent/qyc-pictures")), -1);
    }
};

QTEST_GUILESS_MAIN(TestPictureDiskCache)
#include "tst_picture_disk_cache.moc"
