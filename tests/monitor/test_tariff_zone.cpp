/*
 * Table-driven Qt tests pin down how ClockZone maps a time of day to a tariff zone, and how
 * ApplyHolidayZone may replace that zone for a date. For ClockZone, each row checks one side of a
 * zone boundary. For ApplyHolidayZone, each row builds a ConnectionRecord carrying only a rate
 * kind and a no-holiday flag, then compares the zone that comes back. The expected zones follow
 * from the rows themselves: day starts at 8:00, evening at 19:00 and night at 23:00.
 */
#include "connection_record.h"
#include "tariff_zone.h"

#include <QTest>

class TestTariffZone : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each change of zone is probed at its last second and at the first second of the next zone.
    // The rows with milliseconds expect the fraction to be dropped, so 18:59:59.999 still counts
    // as day rather than rounding up to evening.
    void clockZone_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("zone");
        QTest::newRow("7:59:59 night") << QTime(7, 59, 59) << NightZone;
        QTest::newRow("8:00:00 day") << QTime(8, 0, 0) << DayZone;
        QTest::newRow("noon day") << QTime(12, 0, 0) << DayZone;
        QTest::newRow("18:59:59 day") << QTime(18, 59, 59) << DayZone;
        QTest::newRow("19:00:00 evening") << QTime(19, 0, 0) << EveningZone;
        QTest::newRow("22:59:59 evening") << QTime(22, 59, 59) << EveningZone;
        QTest::newRow("23:00:00 night") << QTime(23, 0, 0) << NightZone;
        QTest::newRow("23:59:59 night") << QTime(23, 59, 59) << NightZone;
        QTest::newRow("0:00:00 night") << QTime(0, 0, 0) << NightZone;
        QTest::newRow("milliseconds are dropped at 18:59:59.999") << QTime(18, 59, 59, 999) << DayZone;
        QTest::newRow("milliseconds are dropped at 22:59:59.500") << QTime(22, 59, 59, 500) << EveningZone;
        QTest::newRow("milliseconds are dropped at 7:59:59.999") << QTime(7, 59, 59, 999) << NightZone;
    }
    void clockZone()
    {
        QFETCH(QTime, time);
        QFETCH(int, zone);
        // The zone constants are streamed into int columns, so this compares plain integers.
        QCOMPARE(ClockZone(time), zone);
    }

    // The rows expect the following: kind 1 turns a Sunday into the holiday zone unless noHoliday
    // is 1; kinds 0 and 2 keep the clock zone on a Sunday; kind 3 turns a Saturday and a public
    // holiday on a weekday into the holiday zone, but keeps an ordinary weekday's zone; an unknown
    // kind such as 5 changes nothing.
    void applyHolidayZone_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<int>("noHoliday");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("clockZone");
        QTest::addColumn<int>("zone");
        const QDate sunday(2001, 1, 14);
        const QDate saturday(2001, 1, 13);
        const QDate weekday(2001, 1, 16);
        const QDate holidayOnWeekday(2001, 1, 8); // Coming of Age Day, a Monday
        QTest::newRow("Sunday, kind 1, holiday rate") << 1 << 0 << sunday << DayZone << HolidayZone;
        QTest::newRow("Sunday, kind 1, no holiday rate") << 1 << 1 << sunday << DayZone << DayZone;
        QTest::newRow("Sunday, kind 0") << 0 << 0 << sunday << DayZone << DayZone;
        QTest::newRow("Sunday, kind 2") << 2 << 0 << sunday << NightZone << NightZone;
        QTest::newRow("Saturday night, kind 3") << 3 << 0 << saturday << NightZone << HolidayZone;
        QTest::newRow("weekday, kind 3") << 3 << 0 << weekday << EveningZone << EveningZone;
        QTest::newRow("holiday on a Monday, kind 3") << 3 << 0 << holidayOnWeekday << DayZone << HolidayZone;
        QTest::newRow("holiday on a Monday, kind 3, no holiday rate")
            << 3 << 1 << holidayOnWeekday << DayZone << DayZone;
        QTest::newRow("unknown kind keeps the clock zone") << 5 << 0 << sunday << DayZone << DayZone;
    }
    void applyHolidayZone()
    {
        QFETCH(int, rateKind);
        QFETCH(int, noHoliday);
        QFETCH(QDate, date);
        QFETCH(int, clockZone);
        QFETCH(int, zone);
        // Only the two fields the rows vary are set; every other field keeps its default value.
        ConnectionRecord slot;
        slot.RateKind = rateKind;
        slot.TelephoneMoneyNoHoliday = noHoliday;
        QCOMPARE(ApplyHolidayZone(slot, date, clockZone), zone);
    }
};

QTEST_APPLESS_MAIN(TestTariffZone)
#include "test_tariff_zone.moc"
