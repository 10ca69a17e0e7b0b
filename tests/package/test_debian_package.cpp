// The Debian package as dpkg installs, removes and purges it in a throwaway root, with its
// pppd hook run there as pppd runs it; and `cmake --install` under other prefixes.
#include "selvic.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString BinaryDir = QStringLiteral(KAVELIN_BINARY_DIR);
const QStringList Hooks = {QStringLiteral("/etc/ppp/ip-up.d/kavelin"),
                           QStringLiteral("/etc/ppp/ip-down.d/kavelin")};

struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted() || !process.waitForFinished(240000)) {
        result.output = program + QStringLiteral(" did not run to its end");
        return result;
    }
    result.output = QString::fromUtf8(process.readAll());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QString describe(const QString &what, const Run &result)
{
    return QStringLiteral("%1 (exit %2):\n%3").arg(what).arg(result.exitCode).arg(result.output);
}

// Every file and folder under folder, as paths relative to it.
QStringList entriesUnder(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

struct Link
{
    QByteArray entry;
    int pid = 0;
    int connectTime = 0;
};

// The links the library reads from the hooks' records under root.
QList<Link> recordedLinks(const QString &root)
{
    qputenv("SELVIC_ROOT", QFile::encodeName(root));
    QList<Link> links;
    int32_t count = -1;
    int32_t error = -1;
    if (Selvic_CorrectLinkRecords(&count, &error) == 0) {
        for (int32_t index = 0; index < count; ++index) {
            char buffer[SELVIC_LINK_ENTRY_SIZE];
            std::memset(buffer, ' ', sizeof buffer);
            int32_t pid = 0;
            int64_t up = 0;
            int64_t down = 0;
            int32_t connectTime = 0;
            if (Selvic_GetLinkRecord(index, buffer, &pid, &up, &down, &connectTime) != 0)
                break;
            links.append({QByteArray(buffer, int(strnlen(buffer, sizeof buffer))), pid,
                          connectTime});
        }
    }
    qunsetenv("SELVIC_ROOT");
    return links;
}

} // namespace

class TestDebianPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString package;

    QString root() const { return work.filePath(QStringLiteral("root")); }

    Run dpkg(const QStringList &arguments)
    {
        // Maintainer scripts run on this system with DPKG_ROOT set, as in a bootstrap.
        return run(QStringLiteral("dpkg"),
                   QStringList{QStringLiteral("--root=") + root(),
                               QStringLiteral("--force-script-chrootless"),
                               QStringLiteral("--force-depends"), QStringLiteral("--log=/dev/null")}
                       + arguments);
    }

    // Debian's ip-up and ip-down run the hooks' folders with run-parts. Here that happens in a
    // mount namespace where the throwaway root's /etc/ppp and /var stand in for the system's.
    Run runHooks(const QString &folder, const QString &pppdPid, const QByteArray &entry,
                 const QString &connectTime)
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
        environment.insert(QStringLiteral("PPPD_PID"), pppdPid);
        environment.insert(QStringLiteral("CALL_FILE"), QString::fromUtf8(entry));
        environment.insert(QStringLiteral("PPP_IFACE"), QStringLiteral("ppp0"));
        environment.insert(QStringLiteral("CONNECT_TIME"), connectTime);
        const QString script = QStringLiteral(
            "mount --bind \"$1/etc/ppp\" /etc/ppp && mount --bind \"$1/var\" /var && "
            "exec run-parts --arg=ppp0 --arg=/dev/ttyS0 --arg=115200 /etc/ppp/%1")
                                   .arg(folder);
        return run(QStringLiteral("unshare"),
                   {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                    QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                    QStringLiteral("sh"), root()},
                   environment);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("dpkg installs into a throwaway root and the hook runs in a mount namespace as root only");
        QVERIFY(work.isValid());
        const QString output = work.filePath(QStringLiteral("package"));
        const Run built = run(QStringLiteral("cpack"),
                              {QStringLiteral("--config"), BinaryDir + QStringLiteral("/CPackConfig.cmake"),
                               QStringLiteral("-B"), output});
        QVERIFY2(built.exitCode == 0, qPrintable(describe(QStringLiteral("cpack"), built)));
        const QStringList debs = QDir(output).entryList({QStringLiteral("kavelin_*_amd64.deb")});
        QCOMPARE(debs.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^kavelin_\\d+\\.\\d+\\.\\d+_amd64\\.deb$"))
                     .match(debs.first()).hasMatch(),
                 qPrintable(debs.first()));
        package = QDir(output).filePath(debs.first());
        for (const char *folder : {"var/lib/dpkg/info", "var/lib/dpkg/updates"})
            QVERIFY(QDir(root()).mkpath(QString::fromLatin1(folder)));
        QFile status(root() + QStringLiteral("/var/lib/dpkg/status"));
        QVERIFY(status.open(QIODevice::WriteOnly));
    }

    void controlFields()
    {
        const Run fields = run(QStringLiteral("dpkg-deb"),
                               {QStringLiteral("-f"), package, QStringLiteral("Depends"),
                                QStringLiteral("Recommends")});
        QCOMPARE(fields.exitCode, 0);
        // From dpkg-shlibdeps: the program's Qt and libselvic's libsystemd.
        for (const char *dependency : {"libqt6widgets6", "libqt6charts6", "libsystemd0", "libc6"})
            QVERIFY2(fields.output.contains(QLatin1String(dependency)), qPrintable(fields.output));
        QVERIFY2(fields.output.contains(QStringLiteral("Recommends: ppp")), qPrintable(fields.output));

        const Run conffiles = run(QStringLiteral("dpkg-deb"),
                                  {QStringLiteral("-I"), package, QStringLiteral("conffiles")});
        QCOMPARE(conffiles.exitCode, 0);
        QStringList listed = conffiles.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        listed.sort();
        QStringList expected = Hooks;
        expected.sort();
        QCOMPARE(listed, expected);
    }

    void lintianIsClean()
    {
        const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
        if (lintian.isEmpty())
            QSKIP("lintian is not installed (scripts/install-deps installs it)");
        const Run checked = run(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
                                          QStringLiteral("--display-level"), QStringLiteral(">=warning"),
                                          package});
        QVERIFY2(checked.exitCode == 0,
                 qPrintable(describe(QStringLiteral("lintian"), checked)));
    }

    void installRunRemovePurge()
    {
        const Run installed = dpkg({QStringLiteral("--install"), package});
        QVERIFY2(installed.exitCode == 0, qPrintable(describe(QStringLiteral("dpkg --install"), installed)));

        for (const char *file : {"/usr/lib/kavelin/kavelin", "/usr/bin/kavelin", "/etc/ppp/ip-up.d/kavelin",
                                 "/etc/ppp/ip-down.d/kavelin"})
            QVERIFY2(QFileInfo(root() + QLatin1String(file)).isExecutable(), file);
        for (const char *file : {"/usr/lib/kavelin/libselvic.so",
                                 "/usr/share/applications/kavelin.desktop",
                                 "/usr/share/icons/hicolor/scalable/apps/kavelin.svg",
                                 "/usr/share/metainfo/kavelin.metainfo.xml",
                                 "/usr/share/man/man1/kavelin.1.gz"})
            QVERIFY2(QFileInfo::exists(root() + QLatin1String(file)), file);
        // The launcher finds the program through its own place, wherever the root is.
        const QString launcher = root() + QStringLiteral("/usr/bin/kavelin");
        QFile launcherText(launcher);
        QVERIFY(launcherText.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(launcherText.readAll());
        const QRegularExpressionMatch program =
            QRegularExpression(QStringLiteral("/(\\.\\./[^\"]*kavelin)\"")).match(text);
        QVERIFY2(program.hasMatch(), qPrintable(text));
        QVERIFY(QFileInfo(QFileInfo(launcher).path() + QLatin1Char('/') + program.captured(1)).isExecutable());

        struct stat records {};
        QCOMPARE(lstat(QFile::encodeName(root() + QStringLiteral("/var/lib/kavelin")).constData(), &records), 0);
        QVERIFY(S_ISDIR(records.st_mode));
        QCOMPARE(records.st_uid, uid_t(0));
        QCOMPARE(records.st_gid, gid_t(0));
        QCOMPARE(records.st_mode & 07777, mode_t(0755));

        // A link up and down, through the installed hooks as pppd runs them.
        const QByteArray entry = "ＯＣＮ ダイヤルアップ";
        const Run up = runHooks(QStringLiteral("ip-up.d"), QStringLiteral("4242"), entry, QString());
        QVERIFY2(up.exitCode == 0, qPrintable(describe(QStringLiteral("ip-up.d"), up)));
        const Run down = runHooks(QStringLiteral("ip-down.d"), QStringLiteral("4242"), entry,
                                  QStringLiteral("77"));
        QVERIFY2(down.exitCode == 0, qPrintable(describe(QStringLiteral("ip-down.d"), down)));
        const QList<Link> links = recordedLinks(root());
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().entry, entry);
        QCOMPARE(links.first().pid, 4242);
        QCOMPARE(links.first().connectTime, 77);

        // A local change to a hook, which dpkg keeps as the administrator's.
        const QString upHook = root() + Hooks.first();
        QFile edited(upHook);
        QVERIFY(edited.open(QIODevice::Append));
        edited.write("# changed here\n");
        edited.close();

        const Run removed = dpkg({QStringLiteral("--remove"), QStringLiteral("kavelin")});
        QVERIFY2(removed.exitCode == 0, qPrintable(describe(QStringLiteral("dpkg --remove"), removed)));
        for (const QString &hook : Hooks)
            QVERIFY2(!QFileInfo::exists(root() + hook), qPrintable(hook));
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("/usr/lib/kavelin/kavelin")));
        // pppd runs nothing of Kavelin's any more, and the records stay until the purge.
        const QStringList ranAfterRemoval = {QStringLiteral("ip-up.d"), QStringLiteral("ip-down.d")};
        for (const QString &folder : ranAfterRemoval) {
            const Run list = run(QStringLiteral("run-parts"),
                                 {QStringLiteral("--list"), root() + QStringLiteral("/etc/ppp/") + folder});
            QVERIFY2(list.output.trimmed().isEmpty(), qPrintable(list.output));
        }
        QCOMPARE(recordedLinks(root()).size(), 1);

        const Run reinstalled = dpkg({QStringLiteral("--install"), package});
        QVERIFY2(reinstalled.exitCode == 0,
                 qPrintable(describe(QStringLiteral("dpkg --install again"), reinstalled)));
        QVERIFY(edited.open(QIODevice::ReadOnly));
        QVERIFY(edited.readAll().endsWith("# changed here\n"));
        edited.close();
        QVERIFY(QFileInfo(root() + Hooks.last()).isExecutable());

        const Run purged = dpkg({QStringLiteral("--purge"), QStringLiteral("kavelin")});
        QVERIFY2(purged.exitCode == 0, qPrintable(describe(QStringLiteral("dpkg --purge"), purged)));
        QStringList left;
        for (const QString &path : entriesUnder(root()))
            if (!path.startsWith(QStringLiteral("var/lib/dpkg")) && !QFileInfo(root() + QLatin1Char('/') + path).isDir())
                left.append(path);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("/var/lib/kavelin")));
    }

    void installHonoursPrefixAndDestdir_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("/usr puts the hooks in /etc/ppp")
            << QStringLiteral("/usr")
            << QStringList{QStringLiteral("etc/ppp/ip-up.d/kavelin"), QStringLiteral("etc/ppp/ip-down.d/kavelin"),
                           QStringLiteral("var/lib/kavelin"), QStringLiteral("usr/lib/kavelin/kavelin"),
                           QStringLiteral("usr/lib/kavelin/libselvic.so"), QStringLiteral("usr/bin/kavelin")};
        QTest::newRow("another prefix holds everything")
            << QStringLiteral("/opt/kavelin")
            << QStringList{QStringLiteral("opt/kavelin/etc/ppp/ip-up.d/kavelin"),
                           QStringLiteral("opt/kavelin/etc/ppp/ip-down.d/kavelin"),
                           QStringLiteral("opt/kavelin/var/lib/kavelin"),
                           QStringLiteral("opt/kavelin/lib/kavelin/kavelin"),
                           QStringLiteral("opt/kavelin/bin/kavelin")};
    }

    void installHonoursPrefixAndDestdir()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        QTemporaryDir destination;
        QVERIFY(destination.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), destination.path());
        const Run installed = run(QStringLiteral("cmake"),
                                  {QStringLiteral("--install"), BinaryDir, QStringLiteral("--prefix"), prefix},
                                  environment);
        QVERIFY2(installed.exitCode == 0, qPrintable(describe(QStringLiteral("cmake --install"), installed)));
        const QStringList entries = entriesUnder(destination.path());
        for (const QString &path : expected)
            QVERIFY2(entries.contains(path), qPrintable(path + QStringLiteral(" missing from\n")
                                                        + entries.join(QLatin1Char('\n'))));
        // Under /usr only /etc and /var lie outside the prefix; otherwise nothing does.
        const QStringList tops = prefix == QStringLiteral("/usr")
                                     ? QStringList{QStringLiteral("etc"), QStringLiteral("usr"), QStringLiteral("var")}
                                     : QStringList{QStringLiteral("opt")};
        QCOMPARE(QDir(destination.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tops);
        const QFileInfo hook(destination.path() + QLatin1Char('/') + expected.first());
        QVERIFY(hook.isExecutable());
    }
};

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "test_debian_package.moc"
