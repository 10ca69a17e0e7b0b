// The real program under Xvfb, in a sandbox of its own: HOME, XDG folders and the dial-up
// root, with kavelin-fake-pppd standing in for pppd.
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Generous: a loaded machine may take long to start a program on the virtual display.
constexpr int Patience = 60000;
// What follows at once from an event the test has seen, such as the booking of a call whose
// line has ended (a tick comes every 300 ms): a wait for it that fails ends in seconds.
constexpr int Prompt = 10000;

QString binary(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a test that waited in vain for the program's windows shows of it.
QByteArray processReport(QProcess *process)
{
    return "kavelin " + QByteArray(process->state() == QProcess::NotRunning ? "ended" : "running")
        + ", exit code " + QByteArray::number(process->exitCode()) + ", its errors: "
        + process->readAllStandardError();
}

// The program's windows on the X display whose title, class and size match.
int windowsMatching(const QString &pattern)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!xwininfo.waitForFinished(10000))
        return -1;
    const QString tree = QString::fromUtf8(xwininfo.readAllStandardOutput());
    return int(tree.count(QRegularExpression(pattern)));
}

// The main window (the splash and Qt's helper windows differ in title, class or size).
int mainWindows()
{
    return windowsMatching(QStringLiteral("\"Kavelin\": \\(\"kavelin\" \"Kavelin\"\\)\\s+564x403"));
}

// Any window of the program titled with its name, message boxes included.
int titledWindows()
{
    return windowsMatching(QStringLiteral("\"Kavelin\": \\(\"kavelin\""));
}

// The X window ids of the program's windows whose class and title match, via xdotool.
QStringList windowIds(const QString &title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), title});
    if (!search.waitForFinished(10000))
        return {};
    return QString::fromUtf8(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

// Whether the first window comes before the second in the root's list of children, which is
// in stacking order; which end is the top does not matter to a test of a change.
bool stackedAbove(const QString &first, const QString &second)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    xwininfo.waitForFinished(10000);
    const QString tree = QString::fromUtf8(xwininfo.readAllStandardOutput());
    const auto hex = [](const QString &id) { return QStringLiteral("0x") + QString::number(id.toULong(), 16) + u' '; };
    return tree.indexOf(hex(first)) < tree.indexOf(hex(second));
}

class Sandbox
{
public:
    Sandbox()
    {
        for (const char *sub : {"home/.config/Kavelin", "home/.local/share/Kavelin", "home/.cache", "root", "run"})
            QDir(dir.path()).mkpath(QLatin1String(sub));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("home/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("home/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("home/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        env.insert(QStringLiteral("SELVIC_ROOT"), path("root"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }

    ~Sandbox()
    {
        for (QProcess *process : std::as_const(processes)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    QString path(const char *sub) const { return dir.filePath(QLatin1String(sub)); }
    QString settingsPath() const { return path("home/.config/Kavelin/Kavelin.ini"); }
    QString logPath() const { return path("home/.local/share/Kavelin/") + QStringLiteral("ﾛｸﾞ.Csv"); }

    // A peer file for each entry, and a settings file giving them a tariff of 10 yen per
    // started minute (telephone included), used this month.
    void addEntries(const QStringList &names)
    {
        QByteArray ini = "[Environments]\n";
        for (int slot = 0; slot < names.size(); ++slot)
            ini += QStringLiteral("\" %1\"=\"%2\"\n").arg(slot).arg(names[slot]).toUtf8();
        const QByteArray thisMonth = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/01 00:00:00")).toUtf8();
        for (const QString &name : names) {
            QProcess *setup = run(binary(QStringLiteral("kavelin-fake-pppd")),
                                  {QStringLiteral("--setup"), QStringLiteral("call"), name});
            QVERIFY(setup->waitForFinished(10000));
            QCOMPARE(setup->exitCode(), 0);
            ini += "\n[" + name.toUtf8() + "]\nRateSettingFlag=\"True\"\nRateKind=\" 2\"\n"
                   "NoStaticKind=\" 1\"\nNoStaticRateMoney=\" 10\"\nLastAccessDateAndTime=\"" + thisMonth + "\"\n";
        }
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    // Puts keys in place of the provider's rate that addEntries gives the one entry.
    void replaceRate(const QByteArray &keys)
    {
        QByteArray ini = readFile(settingsPath());
        const QByteArray rate = "NoStaticKind=\" 1\"\nNoStaticRateMoney=\" 10\"\n";
        QCOMPARE(ini.count(rate), 1);
        ini.replace(rate, keys);
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    QProcess *run(const QString &program, const QStringList &arguments = {},
                  const QString &folder = QString())
    {
        auto *process = new QProcess;
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(folder.isEmpty() ? path("home/.local/share/Kavelin") : folder);
        process->start(program, arguments);
        processes.append(process);
        return process;
    }

    // The program once its main window shows; null, having said why, when it does not.
    QProcess *startKavelin()
    {
        QProcess *kavelin = run(binary(QStringLiteral("kavelin")));
        const bool shown = QTest::qWaitFor(
            [kavelin] { return mainWindows() == 1 || kavelin->state() == QProcess::NotRunning; }, Patience);
        if (shown && mainWindows() == 1)
            return kavelin;
        qWarning().noquote() << "no main window:" << processReport(kavelin);
        return nullptr;
    }

    QProcessEnvironment env;

private:
    QTemporaryDir dir;
    QList<QProcess *> processes;
};

// Waits until the log file's text shows what booked looks for; when it never does, says what
// it read.
bool waitForLog(const Sandbox &box, const std::function<bool(const QString &)> &booked)
{
    QString log;
    const bool shown = QTest::qWaitFor(
        [&] {
            log = QString::fromUtf8(readFile(box.logPath()));
            return booked(log);
        },
        Prompt);
    if (!shown)
        qWarning().noquote() << "the log after" << Prompt / 1000 << "s:\n" << log;
    return shown;
}

void terminate(QProcess *process)
{
    process->terminate();
    QVERIFY(process->waitForFinished(Patience));
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectionIsFollowedLoggedAndSavedAtExit()
    {
        Sandbox box;
        box.addEntries({QStringLiteral("プロバイダA"), QStringLiteral("Provider-B")});
        QProcess *kavelin = box.startKavelin();
        QVERIFY(kavelin);
        QVERIFY(!QFile::exists(box.logPath()));

        QProcess *line = box.run(binary(QStringLiteral("kavelin-fake-pppd")),
                                 {QStringLiteral("call"), QStringLiteral("プロバイダA"),
                                  QStringLiteral("--delay"), QStringLiteral("0.5"),
                                  QStringLiteral("--duration"), QStringLiteral("6")});
        QVERIFY(line->waitForFinished(Patience));

        // The hang-up row: start, entry, time, one started minute's charge, no remark.
        QVERIFY(waitForLog(box, [](const QString &log) { return log.contains(QStringLiteral("\r\n")); }));
        const QString row = QString::fromUtf8(readFile(box.logPath()));
        static const QRegularExpression rowForm(QStringLiteral(
            "^\"\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\",\"プロバイダA\",\"000:00:(0[1-9]|[1-5]\\d)\",\"￥10\",\"\"\r\n$"));
        QVERIFY2(rowForm.match(row).hasMatch(), qPrintable(row));
        QCOMPARE(kavelin->state(), QProcess::Running);

        terminate(kavelin);
        QCOMPARE(kavelin->exitStatus(), QProcess::NormalExit);
        QCOMPARE(kavelin->exitCode(), 0);
        const QString settings = QString::fromUtf8(readFile(box.settingsPath()));
        QVERIFY2(settings.contains(QStringLiteral("MainLeft=")), qPrintable(settings));
        QVERIFY(settings.contains(QStringLiteral("\" 0\"=\"プロバイダA\"")));
        static const QRegularExpression savedTime(QStringLiteral("\\[プロバイダA\\][^\\[]*TotalTime=\" [1-9]"));
        QVERIFY2(savedTime.match(settings).hasMatch(), qPrintable(settings));
        QVERIFY(settings.contains(QStringLiteral("TotalMoney=\" 10\"")));
    }

    // The program's wall clock set (through libfaketime) before it starts or while a line is
    // up: the call is still followed, and its booked seconds are the call's own, whatever
    // rows a change of tariff zone or month splits them into.
    void wallClockStepsLeaveTheBookedTime_data()
    {
        QTest::addColumn<QByteArray>("offset");
        QTest::addColumn<bool>("beforeStart");
        for (const bool before : {true, false}) {
            const char *when = before ? "before the program starts" : "while the line is up";
            QTest::addRow("an hour forward, %s", when) << QByteArray("+3600") << before;
            QTest::addRow("an hour back, %s", when) << QByteArray("-3600") << before;
            QTest::addRow("two days back, %s", when) << QByteArray("-172800") << before;
        }
    }
    void wallClockStepsLeaveTheBookedTime()
    {
        QFETCH(QByteArray, offset);
        QFETCH(bool, beforeStart);
        if (!QByteArray(KAVELIN_CLOCK_TEST_SKIPPED).isEmpty())
            QSKIP(KAVELIN_CLOCK_TEST_SKIPPED);
        Sandbox box;
        box.addEntries({QStringLiteral("Provider-B")});
        const QString clock = box.path("home/.cache") + QStringLiteral("/faketime");
        const auto setClock = [&clock](const QByteArray &text) {
            QFile file(clock);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text + '\n') > 0;
        };
        QVERIFY(setClock(beforeStart ? offset : QByteArray("+0")));
        const QProcessEnvironment plain = box.env;
        box.env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KAVELIN_FAKETIME_LIBRARY));
        box.env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), clock);
        box.env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        box.env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        box.env.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
        QProcess *kavelin = box.startKavelin();
        QVERIFY(kavelin);
        box.env = plain;

        QProcess *line = box.run(binary(QStringLiteral("kavelin-fake-pppd")),
                                 {QStringLiteral("call"), QStringLiteral("Provider-B"), QStringLiteral("--delay"),
                                  QStringLiteral("0"), QStringLiteral("--duration"), QStringLiteral("6")});
        if (!beforeStart) {
            // The program follows the line once it has written the call's first checkpoint.
            const QString checkpoints = box.path("home/.local/share/Kavelin/checkpoints.json");
            QVERIFY(QTest::qWaitFor([&] { return readFile(checkpoints).contains("Provider-B"); }, Prompt));
            QVERIFY(setClock(offset));
        }
        QVERIFY(line->waitForFinished(Patience));
        // Each row of the call: its start, the entry, its time, its charge and a remark.
        static const QRegularExpression rowTime(QStringLiteral("\"Provider-B\",\"(\\d{3}):(\\d\\d):(\\d\\d)\""));
        const auto bookedSeconds = [](const QString &log) {
            int seconds = 0;
            for (const QRegularExpressionMatch &match : rowTime.globalMatch(log))
                seconds += match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60 + match.captured(3).toInt();
            return seconds;
        };
        QVERIFY(waitForLog(box, [&](const QString &log) { return bookedSeconds(log) >= 5; }));
        QCOMPARE(kavelin->state(), QProcess::Running);
        // Rows of the call that came late, at the latest as the program ends, would show here.
        terminate(kavelin);
        const QString log = QString::fromUtf8(readFile(box.logPath()));
        QVERIFY2(bookedSeconds(log) >= 5 && bookedSeconds(log) <= 7, qPrintable(log));
    }

    // The settings file cannot be written at the first hang-up: its warning stands, and a
    // connection that comes and goes meanwhile is followed and logged all the same.
    void warningAtHangUpLetsTheMonitorGoOn()
    {
        Sandbox box;
        box.addEntries({QStringLiteral("Provider-B")});
        QProcess *kavelin = box.startKavelin();
        QVERIFY(kavelin);
        // A folder in the file's place fails every save, even for root.
        QVERIFY(QFile::remove(box.settingsPath()));
        QVERIFY(QDir().mkdir(box.settingsPath()));

        auto connection = [&box] {
            QProcess *line = box.run(binary(QStringLiteral("kavelin-fake-pppd")),
                                     {QStringLiteral("call"), QStringLiteral("Provider-B"),
                                      QStringLiteral("--delay"), QStringLiteral("0.5"),
                                      QStringLiteral("--duration"), QStringLiteral("3")});
            QVERIFY(line->waitForFinished(Patience));
        };
        connection();
        if (!QTest::qWaitFor([] { return titledWindows() == 2; }, Prompt))
            QFAIL("no warning: " + processReport(kavelin));
        connection();
        QVERIFY(waitForLog(box, [](const QString &log) { return log.count(QStringLiteral("\r\n")) == 2; }));
        QCOMPARE(titledWindows(), 2);

        terminate(kavelin);
        QCOMPARE(kavelin->exitCode(), 0);
    }

    void signalsSaveTheTotals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << 15;
        QTest::newRow("SIGINT") << 2;
        QTest::newRow("SIGHUP") << 1;
    }
    void signalsSaveTheTotals()
    {
        QFETCH(int, signal);
        Sandbox box;
        box.addEntries({QStringLiteral("Provider-B")});
        QProcess *kavelin = box.startKavelin();
        QVERIFY(kavelin);
        QVERIFY(!readFile(box.settingsPath()).contains("MainLeft"));
        QProcess kill;
        kill.start(QStringLiteral("kill"), {QStringLiteral("-%1").arg(signal), QString::number(kavelin->processId())});
        QVERIFY(kill.waitForFinished(10000));
        QVERIFY(kavelin->waitForFinished(Patience));
        QCOMPARE(kavelin->exitStatus(), QProcess::NormalExit);
        const QByteArray settings = readFile(box.settingsPath());
        QVERIFY2(settings.contains("MainLeft=") && settings.contains("MainTop="), settings.constData());
        QVERIFY(settings.contains("TotalTime=\" 0\""));
    }

    void secondStartLeavesOneCopy()
    {
        Sandbox box;
        box.addEntries({QStringLiteral("Provider-B")});
        QProcess *first = box.startKavelin();
        QVERIFY(first);
        QProcess *second = box.run(binary(QStringLiteral("kavelin")));
        QVERIFY(second->waitForFinished(Patience));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(mainWindows(), 1);
        terminate(first);
    }

    void secondStartRaisesTheFirst()
    {
        Sandbox box;
        box.addEntries({QStringLiteral("Provider-B")});
        QProcess *first = box.startKavelin();
        QVERIFY(first);
        const QStringList main = windowIds(QStringLiteral("^Kavelin$"));
        QCOMPARE(main.size(), 1);
        // Another window comes over the whole screen.
        QProcess *cover = box.run(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("1024x768+0+0"),
                                                                QStringLiteral("cover")});
        QVERIFY(QTest::qWaitFor([] { return windowIds(QStringLiteral("^xmessage$")).size() == 1; }, Patience));
        const QString coverId = windowIds(QStringLiteral("^xmessage$")).first();
        const bool coverAbove = stackedAbove(coverId, main[0]);
        QProcess *second = box.run(binary(QStringLiteral("kavelin")));
        QVERIFY(second->waitForFinished(Patience));
        QCOMPARE(second->exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(stackedAbove(coverId, main[0]), !coverAbove, Prompt);
        QCOMPARE(windowIds(QStringLiteral("^Kavelin$")), main);
        cover->kill();
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(mainWindows(), 1);
        terminate(first);
    }

    // An entry charged 1 yen a second with a budget of 10 yen that hangs up.
    void budgetHangsUpOrIsKept_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("hung up after the countdown") << false;
        QTest::newRow("kept by 接続を続ける") << true;
    }
    void budgetHangsUpOrIsKept()
    {
        QFETCH(bool, keep);
        Sandbox box;
        const QString entry = QStringLiteral("Budget-C");
        box.addEntries({entry});
        box.replaceRate("NoStaticKind=\" 0\"\nNoStaticRateMoney=\" 1\"\nBudgetMoney=\" 10\"\nBudgetHangUp=\"True\"\n");
        QProcess *kavelin = box.startKavelin();
        QVERIFY(kavelin);
        QProcess *line = box.run(binary(QStringLiteral("kavelin-fake-pppd")),
                                 {QStringLiteral("call"), entry, QStringLiteral("--delay"), QStringLiteral("0.5"),
                                  QStringLiteral("--duration"), QString::number(keep ? 75 : 120)});
        QElapsedTimer upFor;
        upFor.start();
        // The countdown window comes when the budget is reached, about 10 s in.
        const QString countdownTitle = QStringLiteral("^Kavelin - ");
        QVERIFY(QTest::qWaitFor([&] { return windowIds(countdownTitle).size() == 1; }, Patience));
        const qint64 reachedAt = upFor.elapsed();
        QVERIFY2(reachedAt < 30000, QByteArray::number(reachedAt));
        if (keep) {
            QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowIds(countdownTitle).value(0)}));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
            QTRY_VERIFY_WITH_TIMEOUT(windowIds(countdownTitle).isEmpty(), Prompt);
            // The line stays up to its own end, long past the countdown.
            QVERIFY(line->waitForFinished(Patience + 120000));
            QVERIFY2(upFor.elapsed() > 60000, QByteArray::number(upFor.elapsed()));
        } else {
            QVERIFY(line->waitForFinished(Patience + 120000));
            const qint64 downAt = upFor.elapsed();
            QVERIFY2(downAt - reachedAt > 25000 && downAt - reachedAt < 60000,
                     QByteArray::number(downAt - reachedAt));
        }
        // The connection is booked as at any hang-up.
        QVERIFY(waitForLog(box, [](const QString &log) { return log.contains(QStringLiteral("Budget-C")); }));
        static const QRegularExpression time(QStringLiteral("\"Budget-C\",\"000:0(\\d):(\\d\\d)\""));
        const QRegularExpressionMatch row = time.match(QString::fromUtf8(readFile(box.logPath())));
        QVERIFY(row.hasMatch());
        const int seconds = row.captured(1).toInt() * 60 + row.captured(2).toInt();
        if (keep)
            QVERIFY2(seconds >= 70, qPrintable(row.captured()));
        else
            QVERIFY2(seconds >= 35 && seconds < 70, qPrintable(row.captured()));
        QCOMPARE(kavelin->state(), QProcess::Running);

        if (keep) {
            // A second connection the same month is not hung up again.
            QProcess *again = box.run(binary(QStringLiteral("kavelin-fake-pppd")),
                                      {QStringLiteral("call"), entry, QStringLiteral("--delay"), QStringLiteral("0.5"),
                                       QStringLiteral("--duration"), QStringLiteral("45")});
            QElapsedTimer second;
            second.start();
            QVERIFY(again->waitForFinished(Patience + 60000));
            QVERIFY2(second.elapsed() > 44000, QByteArray::number(second.elapsed()));
            QVERIFY(windowIds(countdownTitle).isEmpty());
            // Booked at its hang-up; an exit asked for before that would ask to hang up first.
            QVERIFY(waitForLog(box, [](const QString &log) { return log.count(QStringLiteral("\"Budget-C\"")) == 2; }));
        }
        terminate(kavelin);
    }

    void missingLibraryIsReported()
    {
        Sandbox box;
        QTemporaryDir alone;
        const QString copy = alone.filePath(QStringLiteral("kavelin"));
        QVERIFY(QFile::copy(binary(QStringLiteral("kavelin")), copy));
        box.env.insert(QStringLiteral("LD_LIBRARY_PATH"), QString());
        QProcess *kavelin = box.run(copy, {}, alone.path());
        // The message box stands until it is answered; a shutdown answers it here.
        if (!QTest::qWaitFor([] { return titledWindows() == 1; }, Patience))
            QFAIL("no message box: " + processReport(kavelin));
        terminate(kavelin);
        QCOMPARE(kavelin->exitCode(), 1);
        const QString error = QString::fromUtf8(kavelin->readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("libselvic.so を読み込めません。")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_end_to_end.moc"
