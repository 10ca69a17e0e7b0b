// The real program under Xvfb, in a sandbox of its own: HOME, XDG folders and the dial-up
// root, with kavelin-fake-pppd standing in for pppd.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Generous: a loaded machine may take long to start a program on the virtual display.
constexpr int Patience = 60000;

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

    QProcess *startKavelin()
    {
        QProcess *kavelin = run(binary(QStringLiteral("kavelin")));
        [&] {
            if (!QTest::qWaitFor([] { return mainWindows() == 1; }, Patience))
                QFAIL("no main window: " + processReport(kavelin));
        }();
        return kavelin;
    }

    QProcessEnvironment env;

private:
    QTemporaryDir dir;
    QList<QProcess *> processes;
};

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
        QVERIFY(!QFile::exists(box.logPath()));

        QProcess *line = box.run(binary(QStringLiteral("kavelin-fake-pppd")),
                                 {QStringLiteral("call"), QStringLiteral("プロバイダA"),
                                  QStringLiteral("--delay"), QStringLiteral("0.5"),
                                  QStringLiteral("--duration"), QStringLiteral("6")});
        QVERIFY(line->waitForFinished(Patience));

        // The hang-up row: start, entry, time, one started minute's charge, no remark.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(box.logPath()).contains("\r\n"), Patience);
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
        if (QStringLiteral(KAVELIN_FAKETIME_LIBRARY).isEmpty())
            QSKIP("libfaketime is not installed (Debian package faketime)");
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
        box.env = plain;

        QProcess *line = box.run(binary(QStringLiteral("kavelin-fake-pppd")),
                                 {QStringLiteral("call"), QStringLiteral("Provider-B"), QStringLiteral("--delay"),
                                  QStringLiteral("0"), QStringLiteral("--duration"), QStringLiteral("6")});
        if (!beforeStart) {
            QTest::qWait(3000);
            QVERIFY(setClock(offset));
        }
        QVERIFY(line->waitForFinished(Patience));
        // Each row of the call: its start, the entry, its time, its charge and a remark.
        static const QRegularExpression rowTime(QStringLiteral("\"Provider-B\",\"(\\d{3}):(\\d\\d):(\\d\\d)\""));
        const auto bookedSeconds = [&box] {
            int seconds = 0;
            for (const QRegularExpressionMatch &match : rowTime.globalMatch(QString::fromUtf8(readFile(box.logPath()))))
                seconds += match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60 + match.captured(3).toInt();
            return seconds;
        };
        QTRY_VERIFY_WITH_TIMEOUT(bookedSeconds() >= 5, Patience);
        QTest::qWait(1500);
        QVERIFY2(bookedSeconds() >= 5 && bookedSeconds() <= 7,
                 qPrintable(QString::fromUtf8(readFile(box.logPath()))));
        QCOMPARE(kavelin->state(), QProcess::Running);
        terminate(kavelin);
    }

    // The settings file cannot be written at the first hang-up: its warning stands, and a
    // connection that comes and goes meanwhile is followed and logged all the same.
    void warningAtHangUpLetsTheMonitorGoOn()
    {
        Sandbox box;
        box.addEntries({QStringLiteral("Provider-B")});
        QProcess *kavelin = box.startKavelin();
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
        if (!QTest::qWaitFor([] { return titledWindows() == 2; }, Patience))
            QFAIL("no warning: " + processReport(kavelin));
        connection();
        QTRY_COMPARE_WITH_TIMEOUT(readFile(box.logPath()).count("\r\n"), qsizetype(2), Patience);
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
        QProcess *second = box.run(binary(QStringLiteral("kavelin")));
        QVERIFY(second->waitForFinished(Patience));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(mainWindows(), 1);
        terminate(first);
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
