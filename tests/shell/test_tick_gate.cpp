/*
 * Checks that TickGate runs work at once when its predicate reports no tick in progress. Otherwise
 * the gate holds the work for later event-loop passes, in the order it was asked for.
 */
#include "tick_gate.h"

#include <QCoreApplication>
#include <QTest>

class TestTickGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsAtOnceOutsideATick()
    {
        // A predicate that always returns false makes each run() execute immediately.
        TickGate gate([] { return false; });
        QStringList ran;
        gate.run([&ran] { ran << QStringLiteral("a"); });
        QCOMPARE(ran, QStringList {QStringLiteral("a")});
    }

    // Work asked for inside a tick waits through the tick's own pending-event passes, and
    // later work waits behind it.
    void heldWorkWaitsForTheTickAndKeepsItsOrder()
    {
        bool ticking = true;
        TickGate gate([&ticking] { return ticking; });
        QStringList ran;
        gate.run([&ran] { ran << QStringLiteral("a"); });
        gate.run([&ran] { ran << QStringLiteral("b"); });
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::processEvents();
        QVERIFY(ran.isEmpty());
        ticking = false;
        // Even with the tick over, c runs only after the held a and b, not at once.
        gate.run([&ran] { ran << QStringLiteral("c"); });
        QVERIFY(ran.isEmpty());
        QTRY_COMPARE(ran, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }
};

QTEST_GUILESS_MAIN(TestTickGate)
#include "test_tick_gate.moc"
