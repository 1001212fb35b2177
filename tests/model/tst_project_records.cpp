/*
 * Checks how JSON objects become project, setting, log, user and music records, and how a
 * project's status becomes a colour and a label. The reading table changes one key of a sample per
 * row and states whether the read should still succeed. The value tests then look inside
 * successful reads: defaults, optional fields, the nested user and writing back to JSON. No state
 * is shared between tests; each builds its records from the samples.
 */
#include "model/back_music.h"
#include "model/project.h"
#include "model/project_log.h"
#include "model/project_setting.h"
#include "model/user.h"
#include "record_table.h"
#include "sample_json.h"

#include <QTest>

using namespace RecordTable;

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so the
// two names must change together.
class TestProjectRecords : public QObject
{
    Q_OBJECT
private slots:
    void reading_data()
    {
        // Qt Test needs the columns before the first row is added.
        addColumns();
        const Reader project = readerOf<Project>();
        const QJsonObject p = SampleJson::project();
        addRow("Project: id missing", project, p, "id", kRemoved, false);
        // Numeric text is refused for the id but accepted for the timestamps below: the leniency
        // is per field.
        addRow("Project: id as text", project, p, "id", "7", false);
        addRow("Project: title null", project, p, "title", QJsonValue::Null, false);
        addRow("Project: cover missing", project, p, "cover", kRemoved, false);
        // A fraction fails the read; it is not rounded to 2 or 3.
        addRow("Project: status fractional", project, p, "status", 2.5, false);
        addRow("Project: createTime not numeric", project, p, "createTime", "昨天", false);
        addRow("Project: lastUpdateTime as text", project, p, "lastUpdateTime", "1718000000000", true);
        // An optional key may be left out, but a value of the wrong type still fails the whole
        // record.
        addRow("Project: limit of another type", project, p, "limit", "五", false);
        addRow("Project: password absent", project, p, "password", kRemoved, true);
        // The row shows only that the read succeeds; projectValues checks that the missing status
        // becomes 0.
        addRow("Project: statusNegative absent", project, p, "statusNegative", kRemoved, true);
        addRow("Project: statusFinal null", project, p, "statusFinal", QJsonValue::Null, true);
        addRow("Project: photogId ignored", project, p, "photogId", kRemoved, true);
        addRow("Project: captureTimes ignored", project, p, "captureTimes", "x", true);

        const Reader setting = readerOf<ProjectSetting>();
        const QJsonObject s = SampleJson::projectSetting();
        addRow("ProjectSetting: statusCapture missing", setting, s, "statusCapture", kRemoved, false);
        addRow("ProjectSetting: watermarkType absent", setting, s, "watermarkType", kRemoved, true);
        addRow("ProjectSetting: music of another type", setting, s, "music", 3, false);

        const Reader log = readerOf<ProjectLog>();
        addRow("ProjectLog: detail missing", log, SampleJson::projectLog(), "detail", kRemoved, false);
        // The cast selects QJsonValue's 64-bit constructor; where the bare literal is a long, the
        // overloads would be ambiguous.
        addRow("ProjectLog: createTime as number", log, SampleJson::projectLog(), "createTime", qint64(1718000000000),
               true);

        const Reader userProject = readerOf<UserProject>();
        const QJsonObject up = SampleJson::userProject();
        addRow("UserProject: alias absent", userProject, up, "alias", kRemoved, true);
        addRow("UserProject: user missing", userProject, up, "user", kRemoved, false);
        // The nested user lacks its other required keys, such as nickname, and its failure carries
        // over to the outer record.
        addRow("UserProject: user incomplete", userProject, up, "user", QJsonObject{{"id", 1}}, false);
        addRow("UserProject: isChief missing", userProject, up, "isChief", kRemoved, false);

        const Reader user = readerOf<User>();
        addRow("User: gender absent", user, SampleJson::user(), "gender", kRemoved, true);
        addRow("User: nickname missing", user, SampleJson::user(), "nickname", kRemoved, false);

        const Reader music = readerOf<BackMusic>();
        addRow("BackMusic: url missing", music, SampleJson::backMusic(), "url", kRemoved, false);
        addRow("BackMusic: time ignored", music, SampleJson::backMusic(), "time", kRemoved, true);
    }
    void reading() { checkRow(); }

    void projectValues()
    {
        const auto p = Project::fromJson(SampleJson::project());
        QVERIFY(p);
        QCOMPARE(p->createTime, 1717000000000); // sent as text
        QCOMPARE(p->lastUpdateTime, 1718000000000);
        QVERIFY(!p->password);
        QVERIFY(!p->limit);
        QCOMPARE(p->addServicePrice, std::optional<QString>(QStringLiteral("990.0,10-2-8800")));
        // Zero and the empty text below count as present: an empty optional would fail both
        // comparisons. QString() equals an empty string, so null and empty text are not told
        // apart.
        QCOMPARE(p->finalPrice, std::optional<qint64>(0));
        QCOMPARE(p->music, std::optional<QString>(QString()));

        // Covers both ways a status can be lacking, a missing key and an explicit null; each has
        // to end as 0.
        QJsonObject unpaid = SampleJson::project();
        unpaid.remove(QStringLiteral("statusNegative"));
        unpaid.insert(QStringLiteral("statusFinal"), QJsonValue::Null);
        const auto q = Project::fromJson(unpaid);
        QVERIFY(q);
        QCOMPARE(q->statusNegative, 0);
        QCOMPARE(q->statusFinal, 0);
    }

    void userProjectNestsItsUser()
    {
        // The 502 ends up as the id of the nested user, as the check below shows.
        QJsonObject o = SampleJson::userProject(502);
        o.remove(QStringLiteral("alias"));
        const auto up = UserProject::fromJson(o);
        QVERIFY(up);
        QVERIFY(!up->alias);
        QVERIFY(up->chief());
        QCOMPARE(up->user.id, 502);
        QCOMPARE(up->user.nickname, QStringLiteral("林小满"));
    }

    void userToJsonWritesNullForAbsent()
    {
        QJsonObject o = SampleJson::user();
        o.remove(QStringLiteral("gender"));
        const auto u = User::fromJson(o);
        QVERIFY(u);
        const QJsonObject j = u->toJson();
        // The count stays at five because gender is written as null instead of being dropped;
        // isNull() is false for a missing key.
        QCOMPARE(j.size(), 5);
        QVERIFY(j.value(QStringLiteral("gender")).isNull());
        QCOMPARE(User::fromJson(j)->toJson(), j);
    }

    void statusColourAndText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<uint>("argb");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << 0xFF00E64Bu << "待选片";
        QTest::newRow("2") << 2 << 0xFF00E64Bu << "待选片";
        QTest::newRow("3") << 3 << 0xFF52BEFFu << "已选片";
        QTest::newRow("4") << 4 << 0xFFD69AFFu << "已分片";
        QTest::newRow("5") << 5 << 0xFF555555u << "已精修";
        QTest::newRow("6") << 6 << 0xFF555555u << "已完成";
        // 0 and 7 lie just outside the known range 1 to 6 and get the fallback: an empty label and
        // white with alpha 0x33, which is 51 of 255 or 20%.
        QTest::newRow("0") << 0 << 0x33FFFFFFu << "";
        QTest::newRow("7") << 7 << 0x33FFFFFFu << "";
    }
    void statusColourAndText()
    {
        QFETCH(int, status);
        QFETCH(uint, argb);
        QFETCH(QString, text);
        Project p;
        p.status = status;
        // rgba() keeps the alpha; rgb() would report the fallback colour as opaque and miss its
        // 0x33.
        QCOMPARE(p.statusColor().rgba(), QRgb(argb));
        QCOMPARE(p.statusText(), text);
    }
};

QTEST_GUILESS_MAIN(TestProjectRecords)
#include "tst_project_records.moc"
