/*
 * Checks the controller registry with a probe that writes its init, ready and close calls into the
 * shared g_log, so their order can be compared as a list of strings. The registry is one instance
 * for the whole process: cleanup() empties it after a test, and init() clears the log before the
 * next one. Ready calls and deletions come through the event loop, which the tests turn by hand.
 */
#include "controller/controller_registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QStringList g_log;

class Probe : public Controller
{
    Q_OBJECT
public:
    explicit Probe(QString name)
        : m_name(std::move(name))
    {}
    void onInit() override { g_log << m_name + QStringLiteral(":init"); }
    void onReady() override { g_log << m_name + QStringLiteral(":ready"); }
    void onClose() override { g_log << m_name + QStringLiteral(":close"); }
    QString m_name;
};

class Other : public Controller
{
    Q_OBJECT
};

} // namespace

class TestControllerRegistry : public QObject
{
    Q_OBJECT
private slots:
    void init() { g_log.clear(); }
    void cleanup() { ControllerRegistry::instance().clear(); }

    void lifecycleOrder()
    {
        auto &reg = ControllerRegistry::instance();
        Probe *p = reg.put(std::make_unique<Probe>(QStringLiteral("a")));
        QCOMPARE(g_log, QStringList{QStringLiteral("a:init")}); // ready waits for the loop
        QCoreApplication::processEvents();
        QCOMPARE(g_log, (QStringList{QStringLiteral("a:init"), QStringLiteral("a:ready")}));
        // Removal deletes the controller later, not at once; the QPointer turns null then, where p
        // would dangle.
        QPointer<Probe> guard(p);
        QVERIFY(reg.remove<Probe>());
        QCOMPARE(g_log.last(), QStringLiteral("a:close"));
        QVERIFY(!reg.isRegistered<Probe>());
        QVERIFY(!reg.remove<Probe>());
        // With no event loop running, processEvents() leaves deferred deletes queued, so they are
        // sent by type here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }

    void firstRegistrationWinsPerTypeAndTag()
    {
        auto &reg = ControllerRegistry::instance();
        Probe *first = reg.put(std::make_unique<Probe>(QStringLiteral("first")), idTag(5));
        Probe *second = reg.put(std::make_unique<Probe>(QStringLiteral("second")), idTag(5));
        QCOMPARE(second, first);
        QCOMPARE(reg.find<Probe>(idTag(5))->m_name, QStringLiteral("first"));
        QVERIFY(!g_log.contains(QStringLiteral("second:init")));
        // Another tag or another type is another entry.
        QVERIFY(reg.put(std::make_unique<Probe>(QStringLiteral("six")), idTag(6)) != first);
        // A lookup without a tag does not fall back to the entries tagged 5 and 6.
        QVERIFY(!reg.isRegistered<Probe>());
        QVERIFY(!reg.isRegistered<Other>(idTag(5)));
        QCOMPARE(idTag(5), QStringLiteral("id-5"));
    }

    void removedBeforeReadyNeverGetsReady()
    {
        auto &reg = ControllerRegistry::instance();
        reg.put(std::make_unique<Probe>(QStringLiteral("x")));
        // The ready call is still pending from put() at this point; removal has to keep it from
        // running.
        reg.remove<Probe>();
        QCoreApplication::processEvents();
        QCOMPARE(g_log, (QStringList{QStringLiteral("x:init"), QStringLiteral("x:close")}));
    }

    void updateNotifiesViews()
    {
        Other o;
        QSignalSpy spy(&o, &Controller::changed);
        o.update();
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestControllerRegistry)
#include "tst_controller_registry.moc"
