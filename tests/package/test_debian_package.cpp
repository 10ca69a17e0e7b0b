// The Debian package as dpkg installs, removes and purges it in a throwaway root, with its
// pppd hook run there by Debian's real pppd; and `cmake --install` under other prefixes.
#include "pppd_namespace.h"
#include "recorded_links.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The build tree, passed in as a compile definition. It holds CPackConfig.cmake and
// compile_commands.json, which later tests read.
const QString BinaryDir = QStringLiteral(KAVELIN_BINARY_DIR);
// The order matters: first() is the ip-up hook, which is read and edited below, and last() is the
// ip-down hook.
const QStringList Hooks = {QStringLiteral("/etc/ppp/ip-up.d/kavelin"),
                           QStringLiteral("/etc/ppp/ip-down.d/kavelin")};

// An exitCode of -1 means the program did not start, did not finish in time, or did not exit
// normally.
struct Run
{
    int exitCode = -1;
    QString output;
};

// Stdout and stderr are merged, so output reads as the program printed it. Each program gets up to
// 240 s; on a timeout its output is replaced by a one-line message.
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
    // A crash yields -1, so a killed process can never pass as a successful exit code 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QString describe(const QString &what, const Run &result)
{
    // Gives failure messages such as "cpack (exit 2):" followed by the program's full output.
    return QStringLiteral("%1 (exit %2):\n%3").arg(what).arg(result.exitCode).arg(result.output);
}

// Every file and folder under folder, as paths relative to it.
QStringList entriesUnder(const QString &folder)
{
    QStringList entries;
    // Hidden and System entries are included so that dotfiles, sockets and broken links left
    // behind also count. Sorting keeps the list stable for comparisons and messages.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

bool isAlive(pid_t pid)
{
    // Signal 0 only probes whether the pid exists. The /proc exe check also has to succeed, so a
    // process that has exited but has not been reaped, whose exe link no longer resolves, counts
    // as ended.
    return pid > 0 && kill(pid, 0) == 0 && QFile::exists(QStringLiteral("/proc/%1/exe").arg(pid));
}

bool mountFolder(const QString &source, const QString &target, const char *type,
                 const QByteArray &options = QByteArray())
{
    // With a null type this bind-mounts source onto target. With a type it mounts a filesystem of
    // that type, where source is only a device name such as "overlay". True only when mount
    // returns 0.
    return mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), type,
                 type ? 0 : MS_BIND, options.isEmpty() ? nullptr : options.constData())
           == 0;
}

// The links the library reads from the hooks' records under root.
QList<ListedLink> recordedLinks(const QString &root)
{
    // ListRecordedLinks takes its root from SELVIC_ROOT, so the variable is set around the call
    // and then removed from the test's environment.
    qputenv("SELVIC_ROOT", QFile::encodeName(root));
    const QList<ListedLink> links = ListRecordedLinks();
    qunsetenv("SELVIC_ROOT");
    return links;
}

} // namespace

class TestDebianPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Full path of the single .deb that cpack built; empty until initTestCase succeeds.
    QString package;

    QString root() const { return work.filePath(QStringLiteral("root")); }
    // The package's files as dpkg-deb unpacks them.
    QString unpacked() const { return work.filePath(QStringLiteral("unpacked")); }

    // --root aims dpkg and its database at the throwaway root. --force-depends lets the install
    // pass although the empty status file lists none of the dependencies, and logging to /dev/null
    // keeps the system's dpkg log untouched.
    Run dpkg(const QStringList &arguments)
    {
        // Maintainer scripts run on this system with DPKG_ROOT set, as in a bootstrap.
        return run(QStringLiteral("dpkg"),
                   QStringList{QStringLiteral("--root=") + root(),
                               QStringLiteral("--force-script-chrootless"),
                               QStringLiteral("--force-depends"), QStringLiteral("--log=/dev/null")}
                       + arguments);
    }

    // A call of Debian's real pppd, whose modem hangs up after 2 s, to pppd's end, in a mount
    // namespace where the throwaway root's hook folders stand in /etc/ppp, and its
    // /usr/lib/kavelin and /var/lib/kavelin in the system's (overlays, so the system's own
    // files stay in view and untouched): the installed hook runs as pppd runs it, with the
    // helper and the records' folder its install fixed. pppd's pid, 0 when it did not run.
    pid_t callThroughInstalledHooks(const QString &peer, const QStringList &words, QString &error)
    {
        // A non-empty error() means the namespace could not be prepared; at that point nothing has
        // been mounted.
        PppdNamespace pppd;
        error = pppd.error();
        const QString overlayWork = work.filePath(QStringLiteral("overlay-work"));
        if (!error.isEmpty())
            return 0;
        // For each of the two hook folders, the root's own folder is bind-mounted over
        // /etc/ppp/<name>.d. Then /etc/ppp/<name> is written as an owner-only executable script
        // that execs run-parts on that folder, which is how pppd reaches the hook.
        for (const char *folder : {"ip-up", "ip-down"}) {
            const QString hooks = QStringLiteral("/etc/ppp/%1.d").arg(QLatin1String(folder));
            QFile script(QStringLiteral("/etc/ppp/") + QLatin1String(folder));
            // The conditions short-circuit, so the first step that fails stops the setup and the
            // error names the folder.
            if (!QDir().mkpath(hooks) || !mountFolder(root() + hooks, hooks, nullptr)
                || !script.open(QIODevice::WriteOnly)
                || script.write("#!/bin/sh\nexec /bin/run-parts " + QFile::encodeName(hooks) + "\n") <= 0
                || !script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
                error = QStringLiteral("cannot set up /etc/ppp/%1").arg(QLatin1String(folder));
                return 0;
            }
        }
        // The /usr/lib overlay has two read-only lower layers with the root's first, so the
        // installed helper and library win over any system copies. The /var/lib overlay uses the
        // root's /var/lib as its writable upper layer, so records land inside the root, while
        // overlayfs needs the work folder on the same filesystem as the upper layer.
        if (!QDir().mkpath(overlayWork)
            || !mountFolder(QStringLiteral("overlay"), QStringLiteral("/usr/lib"), "overlay",
                            "lowerdir=" + QFile::encodeName(root()) + "/usr/lib:/usr/lib")
            || !mountFolder(QStringLiteral("overlay"), QStringLiteral("/var/lib"), "overlay",
                            "lowerdir=/var/lib,upperdir=" + QFile::encodeName(root())
                                + "/var/lib,workdir=" + QFile::encodeName(overlayWork))) {
            error = QStringLiteral("cannot lay the throwaway root over /usr/lib and /var/lib: ")
                    + QString::fromLocal8Bit(strerror(errno));
            return 0;
        }
        if (!pppd.addPeer(peer, {}, 2) || !pppd.call(peer, words)) {
            error = QStringLiteral("pppd did not start:\n") + QString::fromUtf8(pppd.syslog());
            return 0;
        }
        pid_t pid = 0;
        QElapsedTimer timer;
        timer.start();
        // Both loops share one 20 s budget and poll every 50 ms: first until the unit reports
        // pppd's pid, then until that process has ended.
        while ((pid = pppd.unitPid(0)) == 0 && timer.elapsed() < 20000)
            QTest::qWait(50);
        while (isAlive(pid) && timer.elapsed() < 20000)
            QTest::qWait(50);
        // A pid of 0 means pppd never appeared; a pid still alive means the 20 s budget ran out.
        if (pid == 0 || isAlive(pid))
            error = QStringLiteral("pppd's call did not come to its end:\n") + QString::fromUtf8(pppd.syslog());
        // The pid is returned only on success, so callers can test for a value above 0.
        return error.isEmpty() ? pid : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // dpkg --root, the mounts and the namespace all need root, so every test is skipped for
        // other users.
        if (geteuid() != 0)
            QSKIP("dpkg installs into a throwaway root and the hook runs in a mount namespace as root only");
        QVERIFY(work.isValid());
        const QString output = work.filePath(QStringLiteral("package"));
        // cpack builds the .deb into work/package from the CPack configuration in the build tree.
        const Run built = run(QStringLiteral("cpack"),
                              {QStringLiteral("--config"), BinaryDir + QStringLiteral("/CPackConfig.cmake"),
                               QStringLiteral("-B"), output});
        QVERIFY2(built.exitCode == 0, qPrintable(describe(QStringLiteral("cpack"), built)));
        const QStringList debs = QDir(output).entryList({QStringLiteral("kavelin_*_amd64.deb")});
        // Exactly one amd64 package is expected, and its version must be three dotted numbers.
        QCOMPARE(debs.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^kavelin_\\d+\\.\\d+\\.\\d+_amd64\\.deb$"))
                     .match(debs.first()).hasMatch(),
                 qPrintable(debs.first()));
        package = QDir(output).filePath(debs.first());
        const Run extracted = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package, unpacked()});
        QVERIFY2(extracted.exitCode == 0, qPrintable(describe(QStringLiteral("dpkg-deb -x"), extracted)));
        // An empty info folder, an updates folder and an empty status file make dpkg treat the
        // root as a system with nothing installed.
        for (const char *folder : {"var/lib/dpkg/info", "var/lib/dpkg/updates"})
            QVERIFY(QDir(root()).mkpath(QString::fromLatin1(folder)));
        QFile status(root() + QStringLiteral("/var/lib/dpkg/status"));
        // Opening write-only creates the empty status file, which the destructor closes at the end
        // of the scope.
        QVERIFY(status.open(QIODevice::WriteOnly));
    }

    void controlFields()
    {
        // dpkg-deb -f prints only the named control fields, one "Name: value" line each.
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
        // dpkg-deb -I prints the conffiles list one path per line. Comparing it sorted with Hooks
        // proves that exactly the two hooks are conffiles.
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
        // --fail-on makes lintian exit non-zero on errors and warnings. Info tags are displayed
        // too, so the output can be searched for hardening tags below.
        const Run checked = run(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
                                          QStringLiteral("--display-level"), QStringLiteral(">=info"),
                                          package});
        QVERIFY2(checked.exitCode == 0,
                 qPrintable(describe(QStringLiteral("lintian"), checked)));
        // Hardening tags are only information to lintian; pppd runs the hook's helper as root.
        QVERIFY2(!checked.output.contains(QStringLiteral(" hardening-")),
                 qPrintable(describe(QStringLiteral("lintian"), checked)));
    }

    void appStreamIsValid()
    {
        const QString appstreamcli = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (appstreamcli.isEmpty())
            QSKIP("appstreamcli is not installed (scripts/install-deps installs it)");
        const Run checked = run(appstreamcli,
                                {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                 QStringLiteral("--pedantic"),
                                 unpacked() + QStringLiteral("/usr/share/metainfo/jp.kavelin.kavelin.metainfo.xml")});
        // Pedantic findings, printed with "P: ", do not change the exit code, so the output is
        // checked for them as well.
        QVERIFY2(checked.exitCode == 0 && !checked.output.contains(QStringLiteral("P: ")),
                 qPrintable(describe(QStringLiteral("appstreamcli validate"), checked)));
    }

    // What lintian's own checks rest on, and what its one override for the hook's helper
    // claims: each shipped binary position-independent, bound now with read-only relocations,
    // its stack protected, and its sources compiled with fortified functions.
    void shippedBinariesAreHardened_data()
    {
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("source");
        QTest::newRow("program") << "/usr/lib/kavelin/kavelin" << "src/shell/main.cpp";
        QTest::newRow("library") << "/usr/lib/kavelin/libselvic.so" << "src/dialup/selvic/selvic.cpp";
        QTest::newRow("hook's helper") << "/usr/lib/kavelin/kavelin-link-hook" << "src/dialup/ppp/link_hook.cpp";
    }
    // "DYN (" is the ELF type of a position-independent binary, GNU_RELRO and BIND_NOW mark full
    // read-only relocations, and a __stack_chk_fail symbol shows the stack protector is in use.
    // The source's entry in compile_commands.json must then define _FORTIFY_SOURCE.
    void shippedBinariesAreHardened()
    {
        QFETCH(QString, binary);
        QFETCH(QString, source);
        const Run headers = run(QStringLiteral("readelf"),
                                {QStringLiteral("--file-header"), QStringLiteral("--program-headers"),
                                 QStringLiteral("--dynamic"), QStringLiteral("--dyn-syms"), QStringLiteral("--wide"),
                                 unpacked() + binary});
        QCOMPARE(headers.exitCode, 0);
        for (const char *mark : {"DYN (", "GNU_RELRO", "BIND_NOW", "__stack_chk_fail"})
            QVERIFY2(headers.output.contains(QLatin1String(mark)), mark);

        QFile commands(BinaryDir + QStringLiteral("/compile_commands.json"));
        QVERIFY(commands.open(QIODevice::ReadOnly));
        const QJsonArray compiled = QJsonDocument::fromJson(commands.readAll()).array();
        // Entries are matched by suffix because compile_commands.json records absolute paths while
        // the rows give paths relative to the source tree.
        const auto command = std::find_if(compiled.begin(), compiled.end(), [&](const QJsonValue &entry) {
            return entry[QLatin1String("file")].toString().endsWith(source);
        });
        QVERIFY2(command != compiled.end(), qPrintable(source));
        QVERIFY2((*command)[QLatin1String("command")].toString().contains(QStringLiteral("-D_FORTIFY_SOURCE=")),
                 qPrintable((*command)[QLatin1String("command")].toString()));
    }

    // One sequence whose steps depend on each other: install, inspect, run the hooks through pppd,
    // edit a hook, remove, reinstall, and purge. The records made by the pppd run are what the
    // removal and purge checks count.
    void installRunRemovePurge()
    {
        const Run installed = dpkg({QStringLiteral("--install"), package});
        QVERIFY2(installed.exitCode == 0, qPrintable(describe(QStringLiteral("dpkg --install"), installed)));

        // These files must be executable; the next list only has to exist.
        for (const char *file : {"/usr/lib/kavelin/kavelin", "/usr/lib/kavelin/kavelin-link-hook",
                                 "/usr/bin/kavelin", "/etc/ppp/ip-up.d/kavelin",
                                 "/etc/ppp/ip-down.d/kavelin"})
            QVERIFY2(QFileInfo(root() + QLatin1String(file)).isExecutable(), file);
        for (const char *file : {"/usr/lib/kavelin/libselvic.so",
                                 "/usr/share/applications/jp.kavelin.kavelin.desktop",
                                 "/usr/share/icons/hicolor/scalable/apps/kavelin.svg",
                                 "/usr/share/metainfo/jp.kavelin.kavelin.metainfo.xml",
                                 "/usr/share/man/man1/kavelin.1.gz"})
            QVERIFY2(QFileInfo::exists(root() + QLatin1String(file)), file);
        // The manual tells a user outside group dip how to mend it.
        QProcess manual;
        // gzip -dc writes the decompressed manual page to stdout.
        manual.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), root() + QStringLiteral("/usr/share/man/man1/kavelin.1.gz")});
        QVERIFY(manual.waitForFinished(10000));
        const QByteArray manualText = manual.readAllStandardOutput();
        QVERIFY2(manualText.contains(".B sudo adduser\n.I user\n.B dip\n"), manualText.constData());
        QVERIFY(manualText.contains("log out and in again"));
        // The launcher finds the program through its own place, wherever the root is.
        const QString launcher = root() + QStringLiteral("/usr/bin/kavelin");
        QFile launcherText(launcher);
        QVERIFY(launcherText.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(launcherText.readAll());
        // The launcher is expected to name the program by a relative path that starts with ../ and
        // ends before a closing quote. For example, a capture of ../lib/x resolved from usr/bin
        // gives usr/lib/x, so the launcher works under any root.
        const QRegularExpressionMatch program =
            QRegularExpression(QStringLiteral("/(\\.\\./[^\"]*kavelin)\"")).match(text);
        QVERIFY2(program.hasMatch(), qPrintable(text));
        QVERIFY(QFileInfo(QFileInfo(launcher).path() + QLatin1Char('/') + program.captured(1)).isExecutable());

        struct stat records {};
        // lstat rather than stat, so a symlink in place of the records folder fails the S_ISDIR
        // check. The folder must be owned by root:root with exact mode 0755.
        QCOMPARE(lstat(QFile::encodeName(root() + QStringLiteral("/var/lib/kavelin")).constData(), &records), 0);
        QVERIFY(S_ISDIR(records.st_mode));
        QCOMPARE(records.st_uid, uid_t(0));
        QCOMPARE(records.st_gid, gid_t(0));
        QCOMPARE(records.st_mode & 07777, mode_t(0755));

        // The installed hook runs the installed helper, records under /, and accepts Debian's
        // pppd alone.
        QFile hookText(root() + Hooks.first());
        QVERIFY(hookText.open(QIODevice::ReadOnly));
        const QByteArray installedHook = hookText.readAll();
        // The hook must call the helper by its installed path and pass / as the records' root.
        QVERIFY(installedHook.contains("'/usr/lib/kavelin/kavelin-link-hook' \"$event\" '/' "));
        QVERIFY(!installedHook.contains("fake"));
        hookText.close();

        // A link up and down, through the installed hooks as Debian's pppd runs them, with
        // settings a dialer may give that must neither move nor rename the record.
        const QString pppdMissing = PppdNamespace::unavailableReason();
        // An empty reason means pppd can be run here. Otherwise this part is left out, and the
        // test skips at its very end.
        if (pppdMissing.isEmpty()) {
            // A peer name made of non-ASCII characters checks that the entry name reaches the
            // record unchanged.
            const QByteArray entry = "ＯＣＮダイヤルアップ";
            QString error;
            // The words set CALL_FILE and SELVIC_ROOT for the call. The checks then expect one
            // record under root(), carrying this entry and pppd's pid, and nothing created at the
            // "elsewhere" path.
            const pid_t pppd = callThroughInstalledHooks(
                QString::fromUtf8(entry),
                {QStringLiteral("set"), QStringLiteral("CALL_FILE=provider"), QStringLiteral("set"),
                 QStringLiteral("SELVIC_ROOT=") + work.filePath(QStringLiteral("elsewhere"))},
                error);
            QVERIFY2(pppd > 0, qPrintable(error));
            const QList<ListedLink> links = recordedLinks(root());
            QCOMPARE(links.size(), 1);
            QCOMPARE(links.first().entry, entry);
            QCOMPARE(links.first().pid, int(pppd));
            QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("elsewhere"))));
        }

        // A local change to a hook, which dpkg keeps as the administrator's.
        const QString upHook = root() + Hooks.first();
        QFile edited(upHook);
        QVERIFY(edited.open(QIODevice::Append));
        edited.write("# changed here\n");
        edited.close();

        const Run removed = dpkg({QStringLiteral("--remove"), QStringLiteral("kavelin")});
        QVERIFY2(removed.exitCode == 0, qPrintable(describe(QStringLiteral("dpkg --remove"), removed)));
        // After removal both hook paths must be gone, yet the reinstall below must bring back the
        // edited ip-up hook.
        for (const QString &hook : Hooks)
            QVERIFY2(!QFileInfo::exists(root() + hook), qPrintable(hook));
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("/usr/lib/kavelin/kavelin")));
        // pppd runs nothing of Kavelin's any more, and the records stay until the purge.
        const QStringList ranAfterRemoval = {QStringLiteral("ip-up.d"), QStringLiteral("ip-down.d")};
        // run-parts --list prints every file it would run, so empty output means pppd would run
        // nothing from these folders.
        for (const QString &folder : ranAfterRemoval) {
            const Run list = run(QStringLiteral("run-parts"),
                                 {QStringLiteral("--list"), root() + QStringLiteral("/etc/ppp/") + folder});
            QVERIFY2(list.output.trimmed().isEmpty(), qPrintable(list.output));
        }
        // The single record from the pppd call must survive removal; without pppd there never was
        // a record.
        QCOMPARE(recordedLinks(root()).size(), pppdMissing.isEmpty() ? 1 : 0);

        const Run reinstalled = dpkg({QStringLiteral("--install"), package});
        QVERIFY2(reinstalled.exitCode == 0,
                 qPrintable(describe(QStringLiteral("dpkg --install again"), reinstalled)));
        QVERIFY(edited.open(QIODevice::ReadOnly));
        QVERIFY(edited.readAll().endsWith("# changed here\n"));
        edited.close();
        QVERIFY(QFileInfo(root() + Hooks.last()).isExecutable());

        const Run purged = dpkg({QStringLiteral("--purge"), QStringLiteral("kavelin")});
        QVERIFY2(purged.exitCode == 0, qPrintable(describe(QStringLiteral("dpkg --purge"), purged)));
        // After purge, every non-directory outside dpkg's own database counts as left behind;
        // leftover empty folders are not counted.
        QStringList left;
        for (const QString &path : entriesUnder(root()))
            if (!path.startsWith(QStringLiteral("var/lib/dpkg")) && !QFileInfo(root() + QLatin1Char('/') + path).isDir())
                left.append(path);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("/var/lib/kavelin")));
        // Everything else held; the call through the installed hooks was not made.
        if (!pppdMissing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("the installed hook is not run: ") + pppdMissing));
    }

    void installHonoursPrefixAndDestdir_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        // Under /usr the hooks and records go to the system's /etc and /var. Under any other
        // prefix they stay inside it, and the program's folders drop the usr/ part.
        QTest::newRow("/usr puts the hooks in /etc/ppp")
            << QStringLiteral("/usr")
            << QStringList{QStringLiteral("etc/ppp/ip-up.d/kavelin"), QStringLiteral("etc/ppp/ip-down.d/kavelin"),
                           QStringLiteral("var/lib/kavelin"), QStringLiteral("usr/lib/kavelin/kavelin"),
                           QStringLiteral("usr/lib/kavelin/libselvic.so"), QStringLiteral("usr/bin/kavelin"),
                           QStringLiteral("usr/lib/kavelin/kavelin-link-hook")};
        QTest::newRow("another prefix holds everything")
            << QStringLiteral("/opt/kavelin")
            << QStringList{QStringLiteral("opt/kavelin/etc/ppp/ip-up.d/kavelin"),
                           QStringLiteral("opt/kavelin/etc/ppp/ip-down.d/kavelin"),
                           QStringLiteral("opt/kavelin/var/lib/kavelin"),
                           QStringLiteral("opt/kavelin/lib/kavelin/kavelin"),
                           QStringLiteral("opt/kavelin/bin/kavelin"),
                           QStringLiteral("opt/kavelin/lib/kavelin/kavelin-link-hook")};
    }

    void installHonoursPrefixAndDestdir()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        // DESTDIR stages the install in a temporary folder, so the prefix shows up as a path
        // inside it.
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
        // entryList sorts by name by default, which gives etc, usr, var in that order.
        QCOMPARE(QDir(destination.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tops);
        const QFileInfo hook(destination.path() + QLatin1Char('/') + expected.first());
        QVERIFY(hook.isExecutable());
        // The hook names the helper and the records' root where this prefix puts them.
        QFile hookText(hook.filePath());
        QVERIFY(hookText.open(QIODevice::ReadOnly));
        const QString helper = prefix + QStringLiteral("/lib/kavelin/kavelin-link-hook");
        // For /opt/kavelin the hook must contain '/opt/kavelin/lib/kavelin/kavelin-link-hook'
        // "$event" '/opt/kavelin/' followed by a space. For /usr the records' root is plain /.
        const QString recordsRoot = prefix == QStringLiteral("/usr") ? QStringLiteral("/") : prefix + QLatin1Char('/');
        QVERIFY(hookText.readAll().contains(
            QStringLiteral("'%1' \"$event\" '%2' ").arg(helper, recordsRoot).toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "test_debian_package.moc"
