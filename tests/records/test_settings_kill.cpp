/*
 * Runs as its own child process when started with --save-loop and kills that child at varied
 * moments, checking after each kill that the file holds one whole generation. main() switches to
 * the save loop before any QCoreApplication exists. The parent counts the generation numbers the
 * child prints, kills it after one to four of them plus a random short delay, and repeats this for
 * 25 rounds. verifyWholeGeneration takes the generation from slot 0's TotalMoney and compares
 * every slot and the padding with FullTable of that generation.
 */
#include "clock.h"
#include "ini_settings_store.h"
#include "record_store.h"
#include "fake_prompts.h"
#include "full_table.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

// A child process saves generation after generation of the whole table, each in one write of
// the store, until it is killed; the file must then hold one whole generation.

namespace {

// The same name serves as both the section and the key.
const QString Padding = QStringLiteral("Padding");

// Makes the file large, so that a kill often lands in the middle of writing it.
QString paddingText(int generation)
{
    // For example, generation 3 gives "3" repeated 20000 times, and generation 12 gives 40000
    // characters. Checking the padding also confirms it belongs to the same generation as the
    // table.
    return QString::number(generation).repeated(20000);
}

// The loop has no exit; only the parent's kill ends the child.
int saveLoop(const QString &path)
{
    IniSettingsStore store(path);
    const SystemClock clock;
    for (int generation = 1;; ++generation) {
        const ConnectionTable table = FullTable(generation);
        {
            const SettingsBatch batch(store);
            for (int slot = 0; slot < SlotCount; ++slot)
                SaveConnectionRecord(table, slot, store, clock);
            SaveTotalsOnExit(table, store);
            store.WriteSetting(KavelinApplication, Padding, Padding, paddingText(generation));
        }
        // The number is printed only after the batch's scope has closed, so every printed
        // generation is a finished save.
        std::printf("%d\n", generation);
        // stdout to a pipe is buffered, so without the flush the parent could wait for a line that
        // never arrives.
        std::fflush(stdout);
    }
}

} // namespace

class TestSettingsKill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedSaveLeavesOneWholeGeneration()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("Kavelin.ini"));
        QRandomGenerator random(11);
        for (int round = 0; round < 25; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), path});
            QVERIFY(child.waitForStarted());
            // Across rounds, the child gets 1, 2, 3, 4, 1, … finished saves before it is killed.
            const int savesBeforeKill = 1 + round % 4;
            int saves = 0;
            while (saves < savesBeforeKill) {
                if (!child.canReadLine())
                    QVERIFY(child.waitForReadyRead());
                while (child.canReadLine() && saves < savesBeforeKill) {
                    child.readLine();
                    ++saves;
                }
            }
            // A delay of 0 to 3999 microseconds, from a fixed seed, moves the kill to different
            // points within the next save.
            QThread::usleep(random.bounded(4000));
            child.kill();
            QVERIFY(child.waitForFinished());
            // CrashExit confirms the kill ended the child; the loop cannot end it any other way.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            verifyWholeGeneration(path);
            // Stopping at the first failure leaves the file as it was when the check failed.
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    void verifyWholeGeneration(const QString &path)
    {
        FakePrompts prompts;
        const IniSettingsStore store(path, &prompts);
        ConnectionTable table;
        ReadEntryNames(table, store);
        // EntryCount is set to SlotCount before loading, matching the loop below that compares
        // every slot.
        table.EntryCount = SlotCount;
        LoadConnectionTable(table, store);
        // Any prompt means the store found the file damaged, which a whole generation must never
        // cause.
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        const int generation = static_cast<int>(table.slots[0].TotalMoney);
        QVERIFY(generation >= 1);
        const ConnectionTable expected = FullTable(generation);
        for (int slot = 0; slot < SlotCount; ++slot) {
            const ConnectionRecord &r = table.slots[slot];
            const ConnectionRecord &e = expected.slots[slot];
            QCOMPARE(r.EntryName, e.EntryName);
            QCOMPARE(r.RateKind, e.RateKind);
            QCOMPARE(r.TotalMoney, e.TotalMoney);
            QCOMPARE(r.TotalTime, e.TotalTime);
            QCOMPARE(r.TotalBeforeMonthMoney, e.TotalBeforeMonthMoney);
            QCOMPARE(r.TotalTimeZoneTime, e.TotalTimeZoneTime);
            QCOMPARE(r.TelephoneMoney, e.TelephoneMoney);
        }
        QCOMPARE(store.ReadSetting(KavelinApplication, Padding, Padding, QString()),
                 paddingText(generation));
    }
};

int main(int argc, char **argv)
{
    // The argument check runs before the test framework, so the child never runs the tests itself.
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0)
        return saveLoop(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestSettingsKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings_kill.moc"
