/*
 * Checks how the bus joins, removes and calls listeners, with a fresh bus in each test so that no
 * registration carries over. A test makes listeners that write to its local variables, joins them
 * with on(), emits and compares what was written. The lambdas capture those variables by reference
 * and no event loop runs before the comparison, so the tests hold only if emit() calls its
 * listeners directly, before it returns.
 */
#include "event_bus.h"

#include <QTest>

class TestEventBus : public QObject
{
    Q_OBJECT
private slots:
    void emitWithoutListenersDoesNothing()
    {
        EventBus b;
        b.emit(QStringLiteral("nobody")); // must not crash or create state
        QCOMPARE(b.listenerCount(QStringLiteral("nobody")), 0);
    }

    void callsLastJoinedFirst()
    {
        EventBus b;
        QString order;
        auto a = EventBus::listener([&](const QVariant &) { order += QLatin1Char('A'); });
        auto bb = EventBus::listener([&](const QVariant &) { order += QLatin1Char('B'); });
        auto c = EventBus::listener([&](const QVariant &) { order += QLatin1Char('C'); });
        b.on(QStringLiteral("e"), a);
        b.on(QStringLiteral("e"), bb);
        b.on(QStringLiteral("e"), c);
        b.emit(QStringLiteral("e"));
        QCOMPARE(order, QStringLiteral("CBA"));
    }

    void identityAndDuplicates()
    {
        EventBus b;
        int calls = 0;
        auto l = EventBus::listener([&](const QVariant &) { ++calls; });
        auto twin = EventBus::listener([&](const QVariant &) { ++calls; }); // same code, other identity
        b.on(QStringLiteral("e"), l);
        b.on(QStringLiteral("e"), l);
        // Joining l twice gives two registrations and off() takes away one of them, so one call is
        // left: 2 - 1 = 1. Ignoring the second join, or removing both here, would give 0.
        b.off(QStringLiteral("e"), l);
        b.off(QStringLiteral("e"), twin); // never joined: no effect
        b.off(QStringLiteral("other"), l);
        b.emit(QStringLiteral("e"));
        QCOMPARE(calls, 1);
    }

    void listenerAddedDuringEmitWaitsForNextEmit()
    {
        EventBus b;
        int late = 0;
        auto lateListener = EventBus::listener([&](const QVariant &) { ++late; });
        bool added = false;
        auto adder = EventBus::listener([&](const QVariant &) {
            // The adder runs in both emits; the flag keeps lateListener to a single registration.
            if (!added) {
                added = true;
                b.on(QStringLiteral("e"), lateListener);
            }
        });
        b.on(QStringLiteral("e"), adder);
        b.emit(QStringLiteral("e"));
        QCOMPARE(late, 0);
        b.emit(QStringLiteral("e"));
        QCOMPARE(late, 1);
    }

    void listenerLeavingDuringEmitIsSafe()
    {
        EventBus b;
        QStringList seen;
        // Declared before second because that lambda captures it by reference, and assigned before
        // the first emit.
        EventBus::Listener first;
        auto second = EventBus::listener([&](const QVariant &) {
            seen << QStringLiteral("second");
            b.off(QStringLiteral("e"), first); // shrink the list under the walk
        });
        first = EventBus::listener([&](const QVariant &) { seen << QStringLiteral("first"); });
        b.on(QStringLiteral("e"), first);
        b.on(QStringLiteral("e"), second);
        // second joined last and so runs first. It removes first, yet first is still called in
        // this emit and is gone only in the next one.
        b.emit(QStringLiteral("e"));
        QCOMPARE(seen, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
        seen.clear();
        b.emit(QStringLiteral("e"));
        QCOMPARE(seen, QStringList{QStringLiteral("second")});
    }

    void argumentPassedOrNothing()
    {
        EventBus b;
        // Starts out valid, so the check after the first emit passes only if the listener ran and
        // was given an invalid QVariant.
        QVariant got = 1;
        auto l = EventBus::listener([&](const QVariant &v) { got = v; });
        b.on(QStringLiteral("e"), l);
        b.emit(QStringLiteral("e"));
        QVERIFY(!got.isValid());
        b.emit(QStringLiteral("e"), Events::valueArg(7));
        QCOMPARE(got.toMap().value(QStringLiteral("value")).toLongLong(), 7);
    }
};

QTEST_GUILESS_MAIN(TestEventBus)
#include "tst_event_bus.moc"
