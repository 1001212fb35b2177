#include "imaging/exiv2_module.h"
#include "imaging/exiv2_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The program takes the photo-tag module only when it is of its own build:
// the id made from the shared header, the compiler and Qt is compared before
// anything else of the module is used.
class TestExiv2Module : public QObject
{
    Q_OBJECT
private slots:
    void onlyAModuleOfThisBuildIsTaken_data()
    {
        QTest::addColumn<QByteArray>("find");    // bytes of the built module to replace
        QTest::addColumn<QByteArray>("replace"); // by these, as long
        QTest::addColumn<bool>("taken");

        const QByteArray id(Exiv2Module::kBuildId);
        QByteArray otherId = id;
        otherId[0] = otherId[0] == '0' ? '1' : '0';
        QTest::newRow("this build") << QByteArray() << QByteArray() << true;
        QTest::newRow("another build's id") << id << otherId << false;
    }
    void onlyAModuleOfThisBuildIsTaken()
    {
        QFETCH(QByteArray, find);
        QFETCH(QByteArray, replace);
        QFETCH(bool, taken);

        QFile built(QString::fromStdString(Exiv2Support::modulePath()));
        QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(built.fileName()));
        QByteArray bytes = built.readAll();
        if (!find.isEmpty()) {
            QCOMPARE(find.size(), replace.size());
            QVERIFY(bytes.contains(find));
            bytes.replace(find, replace);
        }
        // A copy of its own: the loader keeps what it loaded by file.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("libqingyouce-exiv2.so"));
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size());
        copy.close();

        std::string why;
        const Exiv2Module::Entry *entry = Exiv2Support::loadModule(path.toStdString(), &why);
        QCOMPARE(entry != nullptr, taken);
        QCOMPARE(QString::fromStdString(why), taken ? QString() : QStringLiteral("it is of another build"));
    }
};

QTEST_GUILESS_MAIN(TestExiv2Module)
#include "tst_exiv2_module.moc"
