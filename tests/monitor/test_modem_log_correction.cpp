/*
 * Runs CorrectFromModemLog against modem logs served by FakeDialUp and checks when a call's length
 * from a CARRIER line and a statistics line replaces the current segment's seconds. The helpers
 * build log lines that begin with an MM-dd-yyyy date, an empty log file on disk, a kind-1 record
 * priced per started minute in each zone, and a monitor state for one segment. Each test registers
 * lines, runs the correction once and reads the state and record back. The data rows trace the
 * rule: the log's seconds less the zone offset win only when they are larger than the segment, the
 * carrier line lies before the segment start and the statistics line lies after it. The rig-based
 * tests check the same correction through a whole connection and hang-up.
 */
#include "modem_log_correction.h"
#include "monitor_rig.h"

#include <QFile>
#include <QTest>

namespace {

// Each log line is registered with FakeDialUp under its date and one of these two texts, which
// also appear in the lines built below.
const QString Carrier = QStringLiteral("CARRIER ");
const QString Statistics = QStringLiteral(u"の統計");

QString logDate(const QDate &date)
{
    // Lines are both written and registered in this form, so 15 May 2024 gives "05-15-2024".
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

QString carrierLine(const QDate &date, const QString &time)
{
    // carrierLine(15 May, "20:00:00") gives "05-15-2024 20:00:00 - CARRIER 33600". The time is
    // passed as text so that a row can give an unreadable one such as "20:0x:00".
    return logDate(date) + u' ' + time + QStringLiteral(" - CARRIER 33600");
}

QString statisticsLine(const QDate &date, const QString &time)
{
    // The statistics time and the carrier time give the call's length: 20:00:00 to 20:10:30 is 630
    // s.
    return logDate(date) + u' ' + time + QStringLiteral(u" - 接続の統計");
}

QString touch(const QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // Opening for writing creates the empty file, and the QFile closes it on return. The
    // correction skips logs that are absent on disk, as missingFirstLogIsSkipped shows, so every
    // log a test wants read is touched first.
    file.open(QIODevice::WriteOnly);
    return path;
}

// A kind-1 entry whose telephone costs 10 × zone yen per started minute.
ConnectionRecord tariffed()
{
    ConnectionRecord record;
    record.EntryName = QStringLiteral("Provider");
    record.RateSettingFlag = true;
    record.RateKind = 1;
    // 1000 s is the committed base that the RunningTotalTime checks add to.
    record.TotalTime = 1000;
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        record.TelephoneKind[zone] = 1;
        record.TelephoneKindUnit[zone] = 60;
        // Zone 2, the zone segment() sets, costs 20 yen per started minute: 630 s is 11 started
        // minutes, so 220 yen.
        record.TelephoneMoney[zone] = 10 * zone;
    }
    return record;
}

MonitorState segment(const QDateTime &start, qint32 seconds, qint32 zoneOffset)
{
    MonitorState state;
    state.SegmentStart = start;
    state.SegmentSeconds = seconds;
    // The offset is the seconds of the same call already booked before the split, and the
    // correction subtracts them from the log's length.
    state.ZoneChanged = zoneOffset > 0;
    state.ZoneOffset = zoneOffset;
    // The zone is fixed at 2, so the corrected seconds land in RunningZoneTime[2] and are charged
    // at 20 yen a started minute.
    state.CurrentZone = 2;
    return state;
}

} // namespace

class TestModemLogCorrection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void correction_data()
    {
        // Each row gives the segment (start, seconds, zone offset), the carrier line's date and
        // time, the statistics time on the segment start's date (empty for none), and the segment
        // seconds expected afterwards.
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("zoneOffset");
        QTest::addColumn<QDate>("carrierDate");
        QTest::addColumn<QString>("carrierTime");
        QTest::addColumn<QString>("statisticsTime");
        QTest::addColumn<int>("corrected");
        const QDate day(2024, 5, 15);
        const QDate nextDay(2024, 5, 16);
        // 20:00:00 to 20:10:30 is 630 s, longer than the 600 s segment, so the segment becomes
        // 630.
        QTest::newRow("call longer than the segment")
            << at(2024, 5, 15, 20, 0, 5) << 600 << 0 << day << "20:00:00" << "20:10:30" << 630;
        // The log gives 590 s, which is not longer, so 600 stays.
        QTest::newRow("call not longer")
            << at(2024, 5, 15, 20, 0, 5) << 600 << 0 << day << "20:00:00" << "20:09:50" << 600;
        // 17:59:55 to 19:30:20 is 5425 s. Less the 3599 s offset that is 1826, which is above
        // 1800.
        QTest::newRow("after a zone split")
            << at(2024, 5, 15, 19, 0, 0) << 1800 << 3599 << day << "17:59:55" << "19:30:20"
            << 1826;
        // Longer than the last segment, yet shorter than what the split offset and the
        // segment booked: a correction never shortens the segment.
        QTest::newRow("after a zone split, call shorter than booked")
            << at(2024, 5, 15, 19, 0, 0) << 1800 << 3599 << day << "17:59:55" << "19:29:00"
            << 1800;
        // The statistics line is earlier than the carrier line, so the pair gives no length and is
        // rejected.
        QTest::newRow("statistics of an earlier call")
            << at(2024, 5, 15, 20, 0, 5) << 600 << 0 << day << "20:00:00" << "19:00:00" << 600;
        // A segment starting at 19:59:00, before the 20:00:00 carrier, is not taken as part of
        // that call.
        QTest::newRow("segment start before the carrier")
            << at(2024, 5, 15, 19, 59, 0) << 600 << 0 << day << "20:00:00" << "20:30:00" << 600;
        // The carrier is at 23:30:00 on the 15th and the statistics at 00:20:00 on the 16th, the
        // segment's date: 3000 s, less 1799 gives 1201, which is above 1195.
        QTest::newRow("across midnight after a split at midnight")
            << at(2024, 5, 16, 0, 0, 0) << 1195 << 1799 << day << "23:30:00" << "00:20:00"
            << 1201;
        // The segment starts at 00:30:00, after the 00:20:00 statistics line, so nothing changes.
        QTest::newRow("across midnight, segment after the statistics")
            << at(2024, 5, 16, 0, 30, 0) << 600 << 1799 << day << "23:30:00" << "00:20:00"
            << 600;
        QTest::newRow("no statistics line") << at(2024, 5, 15, 20, 0, 5) << 600 << 0 << day
                                             << "20:00:00" << QString() << 600;
        QTest::newRow("carrier line without a time")
            << at(2024, 5, 15, 20, 0, 5) << 600 << 0 << day << "20:0x:00" << "20:10:30" << 600;
        // The only carrier line is dated the 16th, after the segment's date, and it is not looked
        // for.
        QTest::newRow("carrier of the next day is not searched")
            << at(2024, 5, 15, 20, 0, 5) << 600 << 0 << nextDay << "00:00:00" << "20:10:30"
            << 600;
    }
    void correction()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, seconds);
        QFETCH(int, zoneOffset);
        QFETCH(QDate, carrierDate);
        QFETCH(QString, carrierTime);
        QFETCH(QString, statisticsTime);
        QFETCH(int, corrected);
        QTemporaryDir folder;
        FakeClock clock;
        FakeDialUp dialUp(clock);
        const QString path = touch(folder, "modem.log");
        // The carrier line is registered under its own date, but the statistics line always goes
        // under the segment start's date, which the midnight rows rely on.
        dialUp.addModemLogLine(path, logDate(carrierDate), Carrier,
                               carrierLine(carrierDate, carrierTime));
        if (!statisticsTime.isEmpty())
            dialUp.addModemLogLine(path, logDate(start.date()), Statistics,
                                   statisticsLine(start.date(), statisticsTime));
        ConnectionRecord record = tariffed();
        // During a connection the running total already holds the segment's seconds, so a
        // correction to 630 turns 1000 + 600 into 1000 + 630.
        record.RunningTotalTime = record.TotalTime + seconds;
        MonitorState state = segment(start, seconds, zoneOffset);

        CorrectFromModemLog(state, record, {path}, dialUp);

        QCOMPARE(state.SegmentSeconds, corrected);
        // When the segment changed, the elapsed fields, running total, zone-2 time and charge all
        // follow it: 1826 s gives 0:30:26, 2826, 1826 and 31 started minutes at 20 yen, which is
        // 620.
        if (corrected != seconds) {
            QCOMPARE(state.ElapsedHours * 3600 + state.ElapsedMinutes * 60 + state.ElapsedSeconds,
                     corrected);
            QCOMPARE(record.RunningTotalTime, 1000.0 + corrected);
            QCOMPARE(record.RunningZoneTime[2], double(corrected));
            QCOMPARE(state.SegmentCharge, 20.0 * ((corrected + 59) / 60));
        } else {
            QCOMPARE(record.RunningTotalTime, 1000.0 + seconds);
        }
    }

    // The start date's carrier line is there but unreadable: the day before's carrier line,
    // of another call, must not stand in for it.
    void unreadableCarrierLineIsNotReplaced()
    {
        QTemporaryDir folder;
        FakeClock clock;
        FakeDialUp dialUp(clock);
        const QString path = touch(folder, "modem.log");
        const QDate day(2024, 5, 15);
        const QDate dayBefore(2024, 5, 14);
        dialUp.addModemLogLine(path, logDate(day), Carrier, carrierLine(day, "20:0x:00"));
        // The day before's 10:00:00 carrier would give a call of over ten hours, far above 600 s,
        // so the unchanged 600 shows it was not used.
        dialUp.addModemLogLine(path, logDate(dayBefore), Carrier,
                               carrierLine(dayBefore, "10:00:00"));
        dialUp.addModemLogLine(path, logDate(day), Statistics, statisticsLine(day, "20:10:30"));
        ConnectionRecord record = tariffed();
        MonitorState state = segment(at(2024, 5, 15, 20, 0, 5), 600, 0);
        CorrectFromModemLog(state, record, {path}, dialUp);
        QCOMPARE(state.SegmentSeconds, 600);
    }

    void missingFirstLogIsSkipped()
    {
        QTemporaryDir folder;
        FakeClock clock;
        FakeDialUp dialUp(clock);
        // This path is never touched, so it is absent on disk though the fake holds lines for it.
        const QString missing = folder.filePath("gone.log");
        const QString present = touch(folder, "modem.log");
        const QDate day(2024, 5, 15);
        for (const QString &path : {missing, present}) {
            dialUp.addModemLogLine(path, logDate(day), Carrier, carrierLine(day, "20:00:00"));
            dialUp.addModemLogLine(path, logDate(day), Statistics,
                                   statisticsLine(day, "20:10:30"));
        }
        ConnectionRecord record = tariffed();
        MonitorState state = segment(at(2024, 5, 15, 20, 0, 5), 600, 0);
        CorrectFromModemLog(state, record, {missing, present}, dialUp);
        QCOMPARE(state.SegmentSeconds, 630);
        // Every search the fake recorded names the present log, so the missing one was not
        // searched at all.
        for (const QString &search : dialUp.modemSearches)
            QVERIFY(search.startsWith(present));
    }

    void searchStopsAtTheFirstAcceptedPair_data()
    {
        QTest::addColumn<QString>("firstStatistics");
        QTest::addColumn<int>("corrected");
        // The first log's pair gives 590 s and is accepted though not longer, so the second log's
        // 900 s is never reached.
        QTest::newRow("accepted, not longer: stops") << "20:09:50" << 600;
        // A statistics line before the carrier is rejected, so the search moves on to the second
        // log: 20:00:00 to 20:15:00 is 900 s.
        QTest::newRow("not accepted: goes on") << "19:00:00" << 900;
    }
    void searchStopsAtTheFirstAcceptedPair()
    {
        QFETCH(QString, firstStatistics);
        QFETCH(int, corrected);
        QTemporaryDir folder;
        FakeClock clock;
        FakeDialUp dialUp(clock);
        const QString first = touch(folder, "first.log");
        const QString second = touch(folder, "second.log");
        const QDate day(2024, 5, 15);
        dialUp.addModemLogLine(first, logDate(day), Carrier, carrierLine(day, "20:00:00"));
        dialUp.addModemLogLine(first, logDate(day), Statistics,
                               statisticsLine(day, firstStatistics));
        dialUp.addModemLogLine(second, logDate(day), Carrier, carrierLine(day, "20:00:00"));
        dialUp.addModemLogLine(second, logDate(day), Statistics, statisticsLine(day, "20:15:00"));
        ConnectionRecord record = tariffed();
        MonitorState state = segment(at(2024, 5, 15, 20, 0, 5), 600, 0);
        CorrectFromModemLog(state, record, {first, second}, dialUp);
        QCOMPARE(state.SegmentSeconds, corrected);
    }

    void hangUpRowShowsTheCorrectedCall_data()
    {
        QTest::addColumn<int>("rateKind");
        QTest::addColumn<QString>("duration");
        // The duration is the hang-up row's c3: kinds 0 and 2 keep the ticked 600 s, while kinds 1
        // and 3 get the log's 630 s.
        QTest::newRow("kind 0: logs not read") << 0 << "000:10:00";
        QTest::newRow("kind 1") << 1 << "000:10:30";
        QTest::newRow("kind 2: logs not read") << 2 << "000:10:00";
        QTest::newRow("kind 3") << 3 << "000:10:30";
    }
    void hangUpRowShowsTheCorrectedCall()
    {
        QFETCH(int, rateKind);
        QFETCH(QString, duration);
        MonitorRig rig;
        rig.addEntry(QStringLiteral("Provider"), rateKind);
        const QString path = touch(rig.folder, "modem.log");
        rig.state.ModemLogFiles = {path};
        const QDate day(2024, 5, 15);
        rig.dialUp.addModemLogLine(path, logDate(day), Carrier, carrierLine(day, "20:00:00"));
        rig.dialUp.addModemLogLine(path, logDate(day), Statistics,
                                   statisticsLine(day, "20:10:30"));
        // The line comes up at 20:00:05 and the ticks run to 20:10:05, 600 s. The tick after the
        // drop hangs up and applies the correction.
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 5, 15, 20, 0, 5));
        rig.tickThrough(at(2024, 5, 15, 20, 0, 5), at(2024, 5, 15, 20, 10, 5));
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 5, 15, 20, 10, 6));
        QCOMPARE(rig.fileRows().first().c3, duration);
        // No log was searched exactly for kinds 0 and 2.
        QCOMPARE(rig.dialUp.modemSearches.isEmpty(), rateKind == 0 || rateKind == 2);
        if (rateKind == 1)
            QCOMPARE(rig.fileRows().first().c4, QStringLiteral(u"￥220"));
    }

    // A call across the month boundary: the correction lengthens the new month's segment by
    // what the modem log adds beyond the month split's offset, not the whole call.
    void monthSplitCallIsCorrectedBeyondItsOffset()
    {
        MonitorRig rig;
        rig.addEntry(QStringLiteral("Provider"), 1);
        const QString path = touch(rig.folder, "modem.log");
        rig.state.ModemLogFiles = {path};
        const QDate lastDay(2024, 7, 31);
        const QDate firstDay(2024, 8, 1);
        rig.dialUp.addModemLogLine(path, logDate(lastDay), Carrier, carrierLine(lastDay, "23:49:55"));
        rig.dialUp.addModemLogLine(path, logDate(firstDay), Statistics,
                                   statisticsLine(firstDay, "00:10:30"));
        rig.dialUp.connectLine(QStringLiteral("Provider"), at(2024, 7, 31, 23, 50, 0));
        rig.tickThrough(at(2024, 7, 31, 23, 50, 0), at(2024, 8, 1, 0, 10, 0));
        QVERIFY(rig.state.monitor.MonthRolledDuringConnection);
        // 23:50:00 to midnight is 600 s, booked before the month split and kept as the offset.
        QCOMPARE(rig.state.monitor.MonthOffset, 600);
        rig.dialUp.dropLine();
        rig.tickAt(at(2024, 8, 1, 0, 10, 1));
        // 1235 s in the log, 600 of them before the split: 635 s, 11 started minutes at 30 yen.
        const LogRow last = rig.fileRows().last();
        QCOMPARE(last.c1, QStringLiteral("2024/08/01 00:00:01"));
        QCOMPARE(last.c3, QStringLiteral("000:10:35"));
        QCOMPARE(last.c4, QStringLiteral(u"￥330"));
    }
};

QTEST_GUILESS_MAIN(TestModemLogCorrection)
#include "test_modem_log_correction.moc"
