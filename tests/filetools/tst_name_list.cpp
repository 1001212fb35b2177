// Name-list text files: what a client's list of picks turns into, and what
// the split writes back.

#include "filetools/name_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Checks NameList in both directions: bytes turned into names by parse and readFile, and names or
// edited text turned into bytes by join, encode and writeFile, which must come back as the same
// names. Slots with a _data partner run once per row of that table. The others work on real files
// in a temporary folder of their own, so the slots share no state and may run in any order.
class TestNameList : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("crlf") << QByteArray("IMG_1.jpg\r\nIMG_2.jpg\r\n") << QStringList{"IMG_1.jpg", "IMG_2.jpg"};
        QTest::newRow("lf and blank lines") << QByteArray("a.jpg\n\n\nb.jpg") << QStringList{"a.jpg", "b.jpg"};
        // EF BC 8C is the full-width comma U+FF0C in UTF-8. Next to the ASCII comma it leaves an
        // empty piece, which yields no name. The literal is cut in two because a hex escape runs
        // on through hex digits and would swallow the b of b.jpg.
        QTest::newRow("mixed commas") << QByteArray("a.jpg,\xEF\xBC\x8C"
                                                    "b.jpg")
                                      << QStringList{"a.jpg", "b.jpg"};
        QTest::newRow("separators at the ends") << QByteArray(",\r\n\xEF\xBC\x8C"
                                                              "a.jpg,\n")
                                                << QStringList{"a.jpg"};
        // Names are not trimmed or case-folded: the spaces around b.JPG belong to the name, as a
        // file may really be called that.
        QTest::newRow("names kept as written") << QByteArray("a.jpg, b.JPG ,") << QStringList{"a.jpg", " b.JPG "};
        QTest::newRow("chinese names") << QByteArray("长城.jpg\n西湖.CR2") << QStringList{"长城.jpg", "西湖.CR2"};
        QTest::newRow("bom dropped") << QByteArray("\xEF\xBB\xBF"
                                                   "a.jpg\nb.jpg")
                                     << QStringList{"a.jpg", "b.jpg"};
        // A mark with nothing after it gives an empty list, not a list holding one empty name.
        QTest::newRow("bom alone") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        // A mark at a name's start is no part of it, wherever the name stands;
        // inside or after a name it stays.
        QTest::newRow("marks at every name's start")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                          "a.jpg\n\xEF\xBB\xBF"
                          "b.jpg,c\xEF\xBB\xBF.jpg")
            << QStringList{"a.jpg", "b.jpg", QString("c") + QChar(0xFEFF) + ".jpg"};
        // Stripping marks can empty a piece, which is then dropped like a blank line: of the three
        // pieces here only a.jpg is left.
        QTest::newRow("a name that is only marks")
            << QByteArray("\xEF\xBB\xBF\n\xEF\xBB\xBF\xEF\xBB\xBF,a.jpg") << QStringList{"a.jpg"};
        // One bad sequence rejects the whole list, including the valid a.jpg before it, so a
        // wrongly encoded file does not yield half its picks.
        QTest::newRow("invalid utf-8 gives nothing") << QByteArray("a.jpg\n\xFF\xFE"
                                                                   "b.jpg")
                                                     << QStringList{};
        // E9 opens a three-byte sequence and the text ends after two, so a list cut off in
        // mid-character counts as invalid too.
        QTest::newRow("cut utf-8 sequence") << QByteArray("a.jpg\n\xE9\x95") << QStringList{};
        QTest::newRow("only separators") << QByteArray(",,\r\n\xEF\xBC\x8C") << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QCOMPARE(NameList::parse(bytes), names);
    }

    void writtenListsReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.txt");
        const QStringList names{"IMG_2.jpg", " spaced.jpg", "长城.CR2"};
        QVERIFY(NameList::writeFile(path, NameList::join(names)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Checked on the raw bytes, since parse drops a leading mark and blank pieces and a round
        // trip alone would hide both.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!bytes.endsWith('\n'));
        // Three names need two newlines: they stand between names, not after the last.
        QCOMPARE(bytes.count('\n'), 2);
        QCOMPARE(NameList::readFile(path), names);
    }

    // What is written reads back as the same names, and no file begins with
    // a mark, whatever marks the names or the edited text carried.
    void writtenAndReadListsAgree_data()
    {
        const QChar mark(0xFEFF);
        QTest::addColumn<QString>("text");
        QTest::newRow("a first name behind a mark") << QString(mark) + "a.jpg\nb.jpg";
        QTest::newRow("a first name that is only a mark") << QString(mark) + "\na.jpg";
        QTest::newRow("marks after separators") << QString("a.jpg,") + mark + mark + "b.jpg" + QChar(0xFF0C) + mark;
        QTest::newRow("a mark inside a name") << QString("a") + mark + ".jpg";
    }
    void writtenAndReadListsAgree()
    {
        QFETCH(QString, text);
        const QByteArray written = NameList::encode(text);
        QVERIFY(!written.startsWith("\xEF\xBB\xBF"));
        const QStringList names = NameList::parse(written);
        // Encoding may drop marks but must not change which names the text stands for, so the
        // untouched text has to parse to the same list.
        QCOMPARE(NameList::parse(text.toUtf8()), names);
        QCOMPARE(NameList::parse(NameList::encode(NameList::join(names))), names);
    }

    void unreadableFilesGiveNothing()
    {
        QTemporaryDir dir;
        QCOMPARE(NameList::readFile(dir.filePath("missing.txt")), QStringList{});
        QCOMPARE(NameList::readFile(dir.path()), QStringList{}); // a folder
        // A FIFO chosen as the list: its open() would wait for a writer for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("names.txt")).constData(), 0644), 0);
        QCOMPARE(NameList::readFile(dir.filePath("names.txt")), QStringList{});

        // Over 64 MB: refused without reading it (a sparse file costs no disk).
        QFile big(dir.filePath("big.txt"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write("a.jpg\n");
        // Growing the file keeps its first line, so a reader that took in just the start would
        // return a.jpg; the empty answer must come from the size, one byte past the limit.
        QVERIFY(big.resize(NameList::kMaxFileBytes + 1));
        big.close();
        QCOMPARE(NameList::readFile(big.fileName()), QStringList{});

        // An ordinary small file in the same folder still reads, so the empty answers above are
        // due to the entries and not to the folder.
        QFile edge(dir.filePath("edge.txt"));
        QVERIFY(edge.open(QIODevice::WriteOnly));
        edge.write("a.jpg");
        edge.close();
        QCOMPARE(NameList::readFile(edge.fileName()), QStringList{"a.jpg"});
    }
};

QTEST_GUILESS_MAIN(TestNameList)
#include "tst_name_list.moc"
