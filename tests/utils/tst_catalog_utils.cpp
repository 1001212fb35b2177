// The rules under the portfolio and package lists that need no window: the
// order-number move and the names of saved pictures.

#include "platform/save_name.h"
#include "utils/order_move.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Holds just the two fields that a move reads and rewrites; the tests hand lists of it to
// OrderMove.
struct Entry
{
    qint64 id = 0;
    qint64 orderNum = 0;
};

using Order = QList<std::pair<qint64, qint64>>; // id, orderNum, in list order

QList<Entry> entries(const Order &order)
{
    QList<Entry> out;
    for (const auto &[id, num] : order)
        out.append({id, num});
    return out;
}

// Turns a list back into pairs in its present order, so that one comparison covers both the
// positions and the numbers.
Order orderOf(const QList<Entry> &list)
{
    Order out;
    for (const Entry &e : list)
        out.append({e.id, e.orderNum});
    return out;
}

} // namespace

// Lets Ids be the type of a test table column. The macro specialises a Qt template, so it stands
// outside the namespaces.
Q_DECLARE_METATYPE(OrderMove::Ids)

class TestCatalogUtils : public QObject
{
    Q_OBJECT
private slots:
    // A, B, C, D numbered 10, 7, 5, 2 (ids 1..4).
    void orderMove_data()
    {
        QTest::addColumn<Order>("before");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<Order>("after");
        QTest::addColumn<OrderMove::Ids>("sent");
        const Order abcd{{1, 10}, {2, 7}, {3, 5}, {4, 2}};
        // A takes the number of the target place, 5, and the others numbered from 5 to 10 go up by
        // one: 7 becomes 8 and 5 becomes 6. D with 2 lies outside and keeps its number. The ids
        // sent are those of the moved entry and of the entry that stood at the target, here A and
        // C.
        QTest::newRow("first to third") << abcd << 0 << 2 << Order{{2, 8}, {3, 6}, {1, 5}, {4, 2}}
                                        << OrderMove::Ids{1, 3};
        // Moving up works the other way round: D takes 7, and the others from 2 to 7 go down by
        // one, so 7 becomes 6 and 5 becomes 4.
        QTest::newRow("last to second") << abcd << 3 << 1 << Order{{1, 10}, {4, 7}, {2, 6}, {3, 4}}
                                        << OrderMove::Ids{4, 2};
        // A move onto itself still returns ids, the same one twice, and is not reported like an
        // index outside the list.
        QTest::newRow("on its own place") << abcd << 2 << 2 << abcd << OrderMove::Ids{3, 3};
        QTest::newRow("down one") << abcd << 1 << 2 << Order{{1, 10}, {3, 6}, {2, 5}, {4, 2}} << OrderMove::Ids{2, 3};
        QTest::newRow("up one") << abcd << 2 << 1 << Order{{1, 10}, {3, 7}, {2, 6}, {4, 2}} << OrderMove::Ids{3, 2};
        QTest::newRow("pin to top") << abcd << 3 << 0 << Order{{4, 10}, {1, 9}, {2, 6}, {3, 4}} << OrderMove::Ids{4, 1};
        // Numbers outside the closed range between the two stay as they are.
        QTest::newRow("gaps stay") << Order{{1, 100}, {2, 50}, {3, 49}, {4, 1}} << 1 << 2
                                   << Order{{1, 100}, {3, 50}, {2, 49}, {4, 1}} << OrderMove::Ids{2, 3};
    }
    void orderMove()
    {
        QFETCH(Order, before);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Order, after);
        QFETCH(OrderMove::Ids, sent);
        QList<Entry> list = entries(before);
        const std::optional<OrderMove::Ids> ids = OrderMove::apply(list, from, to);
        QVERIFY(ids);
        QCOMPARE(*ids, sent);
        QCOMPARE(orderOf(list), after);
    }

    void orderMoveOutsideTheListChangesNothing()
    {
        const Order abcd{{1, 10}, {2, 7}};
        // With two entries the valid indexes are 0 and 1, so -1 and 2 are the nearest misses,
        // tried once for each argument.
        for (const auto &[from, to] : QList<std::pair<int, int>>{{-1, 0}, {0, 2}, {2, 0}, {0, -1}}) {
            QList<Entry> list = entries(abcd);
            QVERIFY(!OrderMove::apply(list, from, to));
            QCOMPARE(orderOf(list), abcd);
        }
    }

    // The short way for a list in order gives what renumbering everything and
    // sorting again gives, shared numbers and gaps included.
    void orderMoveMatchesTheGeneralRule()
    {
        // The fixed seed gives the same lists on each run, so a failing round can be repeated.
        QRandomGenerator rng(7);
        for (int round = 0; round < 300; ++round) {
            QList<Entry> list;
            const int n = 1 + int(rng.bounded(10));
            // Starts at 20 to 24 and falls by at most 2 per entry. With ten entries the last
            // number is at least 20 - 9 * 2 = 2, and the list is in descending order from the
            // start, which the short way relies on.
            qint64 num = 20 + rng.bounded(5);
            for (int i = 0; i < n; ++i) {
                list.append({i + 1, num});
                num -= rng.bounded(3); // 0: a shared number
            }
            for (int from = 0; from < n; ++from) {
                for (int to = 0; to < n; ++to) {
                    QList<Entry> fast = list;
                    QList<Entry> general = list;
                    OrderMove::apply(fast, from, to);
                    // The two numbers are read from list, which stays unchanged while general is
                    // rewritten. The last argument is true for a move down the list.
                    OrderMove::detail::renumberAndSort(general, from, list.at(from).orderNum, list.at(to).orderNum,
                                                       from < to);
                    // Ids are compared along with numbers, so entries that share a number must
                    // also end up in the same order both ways.
                    QCOMPARE(orderOf(fast), orderOf(general));
                }
            }
        }
    }

    void saveName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << QStringLiteral("作品-西湖婚纱.png") << QStringLiteral("作品-西湖婚纱.png");
        QTest::newRow("separators") << QStringLiteral("作品-a/b\\c.png") << QStringLiteral("作品-a_b_c.png");
        // The slashes become underscores first, giving ".._.._.bashrc"; then only the leading dot
        // is replaced. Dots further in stay, since without separators they no longer name a parent
        // folder.
        QTest::newRow("climbing out") << QStringLiteral("../../.bashrc") << QStringLiteral("_._.._.bashrc");
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x01.png") << QStringLiteral("a_b_c_.png");
        QTest::newRow("direction override") << QString::fromUtf8("a\u202Egnp.exe") << QStringLiteral("a_gnp.exe");
        QTest::newRow("leading dot") << QStringLiteral(".hidden.png") << QStringLiteral("_hidden.png");
        // U+200D is an invisible format character like the override above, but it holds joined
        // emoji together, so replacing the whole class would break such names.
        QTest::newRow("emoji joiner stays") << QString::fromUtf8("👨\u200D👩.png") << QString::fromUtf8("👨\u200D👩.png");
        // A picture needs some file name, so an empty one becomes a single underscore.
        QTest::newRow("empty") << QString() << QStringLiteral("_");
    }
    void saveName()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(SaveName::sanitize(name), safe);
    }
};

QTEST_GUILESS_MAIN(TestCatalogUtils)
#include "tst_catalog_utils.moc"
