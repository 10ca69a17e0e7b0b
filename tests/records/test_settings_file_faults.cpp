/*
 * Checks how IniSettingsStore behaves when its file is damaged, cut short, replaced by a FIFO,
 * cannot be written for lack of space or permission, or sits under a path that cannot become a
 * folder. Each test gets a fresh temporary folder from init() and builds a store over path_,
 * usually with FakePrompts to capture the messages shown. It then compares what was read, which
 * prompts were shown, and which bytes are left on disk. FileSizeLimit and OwnerPermissions are
 * scoped guards that cause a full disk or a read-only folder even for root, and they restore the
 * previous state when destroyed. garbage() returns the same bytes for a given size on every call,
 * so a kept copy can be compared with a freshly made one.
 */
#include "ini_document.h"
#include "ini_settings_store.h"
#include "fake_prompts.h"
#include "fifo_in_place.h"
#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Passes "<missing>" as the default, so a test can tell an absent key from one whose value is
// empty.
QString read(const SettingsStore &store, const QString &section, const QString &key)
{
    return store.ReadSetting(KavelinApplication, section, key, QStringLiteral("<missing>"));
}

// Every write from the tests goes to section "ISP".
void write(SettingsStore &store, const QString &key, const QString &value)
{
    store.WriteSetting(KavelinApplication, QStringLiteral("ISP"), key, value);
}

// Builds the exact warning expected after a damaged file was read and its original was renamed.
// path fills %1 and kept fills %2, in that order.
QString keptText(const QString &path, const QString &kept)
{
    return QStringLiteral("設定ファイル「%1」の一部または全部を読み取れませんでした。"
                          "読み取れなかった設定は既定値になります。\n"
                          "元のファイルは「%2」として残してあります。")
        .arg(path, kept);
}

// Writes beyond this many bytes fail as on a full disk, even for root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // test process.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered below, so the saved limits can be restored in full by the
        // destructor.
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_ {};
};

// While it lives, permissions hold for root as for the folder's owner: root's capability to
// pass them by is set aside, and taken up again at the end.
class OwnerPermissions
{
public:
    OwnerPermissions()
    {
        // Version 3 capability sets span two 32-bit words, so saved_ has two entries.
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct limited[2] = {saved_[0], saved_[1]};
        // Both capabilities are numbered below 32, so clearing them in word 0 is enough. The
        // permitted set is left as it was, which lets the destructor raise them again.
        limited[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header_, limited);
    }
    ~OwnerPermissions() { syscall(SYS_capset, &header_, saved_); }

private:
    __user_cap_header_struct header_ {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] {};
};

QByteArray garbage(int size)
{
    // The fixed seed 7 makes equal sizes give equal bytes; keptCopyNeverReplacesAnEarlierOne
    // depends on this when it compares the kept copy.
    QRandomGenerator random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

} // namespace

class TestSettingsFileFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Resetting deletes the previous test's folder, so each test starts with an empty one.
        folder_.reset(new QTemporaryDir);
        QVERIFY(folder_->isValid());
        path_ = folder_->filePath(QStringLiteral("Kavelin.ini"));
    }

    // The second column is the TotalMoney expected after loading. " 1234" means the good part
    // before the damage survives; "<missing>" means nothing usable was kept. For example, the
    // invalid section name and the key before any section are dropped, but the later [ISP] still
    // yields " 1234".
    void damagedFileIsKeptAsideAndReportedOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("totalMoney");
        QTest::newRow("binary garbage") << garbage(4096) << "<missing>";
        QTest::newRow("truncated in a value")
            << QByteArray("[ISP]\nTotalMoney=\" 1234\"\nTotalTime=\" 36") << " 1234";
        QTest::newRow("NUL bytes") << QByteArray("[ISP]\nTotalMoney=\" 1234\"\n") + QByteArray(4, '\0')
                                   << " 1234";
        QTest::newRow("invalid UTF-8 in a name")
            << QByteArray("[IS\xff\xfe]\nTotalMoney=\" 1\"\n[ISP]\nTotalMoney=\" 1234\"\n") << " 1234";
        QTest::newRow("key before any section")
            << QByteArray("TotalMoney=\" 5\"\n[ISP]\nTotalMoney=\" 1234\"\n") << " 1234";
        QTest::newRow("unknown escape") << QByteArray("[ISP]\nTotalMoney=\"\\q\"\n") << "<missing>";
    }
    void damagedFileIsKeptAsideAndReportedOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, totalMoney);
        QVERIFY(WriteFileBytes(path_, bytes));
        const QString kept = path_ + QLatin1String(".damaged");
        FakePrompts prompts;
        IniSettingsStore store(path_, &prompts);
        QCOMPARE(read(store, QStringLiteral("ISP"), QStringLiteral("TotalMoney")), totalMoney);
        QCOMPARE(read(store, QStringLiteral("ISP"), QStringLiteral("TotalTime")), QStringLiteral("<missing>"));
        QCOMPARE(prompts.texts(), QStringList {keptText(path_, kept)});
        QCOMPARE(prompts.shown.first().icon, PromptIcon::Exclamation);
        // The kept copy must hold the original bytes unchanged.
        QCOMPARE(FileBytes(kept), bytes);

        // Two saves after loading may not raise a second prompt or touch the kept copy.
        write(store, QStringLiteral("TotalTime"), QStringLiteral(" 60"));
        write(store, QStringLiteral("TotalTime"), QStringLiteral(" 61"));
        QCOMPARE(prompts.texts().size(), 1);
        QCOMPARE(FileBytes(kept), bytes);
        // A fresh store reads " 61" without a prompt, so the save replaced the damaged file with a
        // readable one.
        FakePrompts laterPrompts;
        const IniSettingsStore later(path_, &laterPrompts);
        QCOMPARE(read(later, QStringLiteral("ISP"), QStringLiteral("TotalTime")), QStringLiteral(" 61"));
        QVERIFY(laterPrompts.texts().isEmpty());
    }

    // Writes five settings in one batch, then parses every prefix of the file. A cut may lose a
    // value but must never leave a different non-empty one. The section name that contains "]" and
    // "=" checks that a cut inside it cannot turn into some other key.
    void fileCutShortNeverYieldsAShortenedValue()
    {
        const QList<QStringList> settings {
            {QStringLiteral("Environments"), QStringLiteral(" 0"), QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ ]=")},
            {QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ ]="), QStringLiteral("TotalMoney"), QStringLiteral(" 12345.75")},
            {QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ ]="), QStringLiteral("RateSettingFlag"), QStringLiteral("True")},
            {QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ ]="), QStringLiteral("LastAccessDateAndTime"),
             QStringLiteral("2000/05/01 9:05:03")},
            {QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1200")},
        };
        {
            IniSettingsStore store(path_);
            const SettingsBatch batch(store);
            for (const QStringList &setting : settings)
                store.WriteSetting(KavelinApplication, setting[0], setting[1], setting[2]);
        }
        const QByteArray whole = FileBytes(path_);
        // The bound is inclusive, so the whole file is parsed too; only that full parse must
        // report no damage.
        for (qsizetype length = 0; length <= whole.size(); ++length) {
            bool damaged = false;
            const IniDocument cut = IniDocument::parse(whole.left(length), &damaged);
            for (const QStringList &setting : settings) {
                const std::optional<QString> value = cut.value(setting[0], setting[1]);
                // A line cut right after "=" holds an empty value, which every field reads
                // as its default.
                QVERIFY2(!value || value->isEmpty() || *value == setting[2],
                         qPrintable(QStringLiteral("cut at %1: %2").arg(length).arg(value.value_or(QString()))));
            }
            if (length == whole.size())
                QVERIFY(!damaged);
        }
    }

    // An existing ".damaged" file is left alone, and the next name, ".damaged-2", is used instead.
    void keptCopyNeverReplacesAnEarlierOne()
    {
        QVERIFY(WriteFileBytes(path_ + QLatin1String(".damaged"), "first"));
        QVERIFY(WriteFileBytes(path_, garbage(100)));
        FakePrompts prompts;
        const IniSettingsStore store(path_, &prompts);
        // The value read is not needed; the read only makes sure the file has been loaded before
        // the prompts are checked.
        read(store, QStringLiteral("ISP"), QStringLiteral("TotalTime"));
        const QString kept = path_ + QLatin1String(".damaged-2");
        QCOMPARE(prompts.texts(), QStringList {keptText(path_, kept)});
        QCOMPARE(FileBytes(kept), garbage(100));
        QCOMPARE(FileBytes(path_ + QLatin1String(".damaged")), QByteArray("first"));
    }

    // Mended: a FIFO in the file's place froze the start for ever (the read waited in open()
    // for a writer). It is read as no settings, renamed aside and told, and the next save
    // writes a file of its own.
    void fifoInPlaceNeverBlocks()
    {
        // The store is made before the FIFO exists, so the FIFO is first met when the read loads
        // the file.
        FakePrompts prompts;
        IniSettingsStore store(path_, &prompts);
        FifoInPlace fifo(path_);
        QVERIFY(fifo.made());
        QCOMPARE(read(store, QStringLiteral("ISP"), QStringLiteral("TotalMoney")),
                 QStringLiteral("<missing>"));
        QVERIFY(!fifo.waited());
        const QString kept = path_ + QStringLiteral(".damaged");
        QCOMPARE(prompts.texts(), QStringList {keptText(path_, kept)});
        // lstat checks the kept entry itself: the FIFO was renamed aside, not read into a copy.
        struct stat keptFile {};
        QCOMPARE(::lstat(QFile::encodeName(kept).constData(), &keptFile), 0);
        QVERIFY(S_ISFIFO(keptFile.st_mode));
        write(store, QStringLiteral("TotalMoney"), QStringLiteral("120"));
        // The save after the FIFO creates a regular file of its own.
        QVERIFY(QFileInfo(path_).isFile());
        QCOMPARE(read(IniSettingsStore(path_), QStringLiteral("ISP"), QStringLiteral("TotalMoney")),
                 QStringLiteral("120"));
        QCOMPARE(prompts.shown.size(), 1);
    }

    void damagedFileThatCannotBeKeptIsNeverOverwritten()
    {
        const QByteArray bytes = garbage(4096);
        QVERIFY(WriteFileBytes(path_, bytes));
        FakePrompts prompts;
        IniSettingsStore store(path_, &prompts);
        {
            // The first write runs under a 16-byte file size limit. The expected prompt shows that
            // keeping the original failed, and the later write made without the limit still leaves
            // the damaged bytes in place while the store keeps serving " 61".
            const FileSizeLimit full(16);
            write(store, QStringLiteral("TotalTime"), QStringLiteral(" 60"));
        }
        write(store, QStringLiteral("TotalTime"), QStringLiteral(" 61"));
        QCOMPARE(FileBytes(path_), bytes);
        QCOMPARE(read(store, QStringLiteral("ISP"), QStringLiteral("TotalTime")), QStringLiteral(" 61"));
        QCOMPARE(prompts.texts(),
                 QStringList {QStringLiteral("設定ファイル「%1」の一部または全部を読み取れませんでした。"
                                             "読み取れなかった設定は既定値になります。\n"
                                             "元のファイルを別の名前で残せなかったため、"
                                             "このファイルには保存しません。")
                                  .arg(path_)});
    }

    void failedSaveKeepsTheOldFileAndIsReportedOnce_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("read-only folder") << "read-only folder";
    }
    void failedSaveKeepsTheOldFileAndIsReportedOnce()
    {
        QFETCH(QString, fault);
        FakePrompts prompts;
        IniSettingsStore store(path_, &prompts);
        write(store, QStringLiteral("TotalMoney"), QStringLiteral(" 1234"));
        const QByteArray old = FileBytes(path_);
        QVERIFY(!old.isEmpty());
        // At 2000 characters, the new file is larger than the old size plus 16, so the "disk full"
        // row cannot succeed.
        const QString longValue(2000, QLatin1Char('x'));
        {
            std::unique_ptr<FileSizeLimit> full;
            std::unique_ptr<OwnerPermissions> owner;
            // The folder's permissions are saved so they can be restored before the guards end and
            // the checks below run.
            QFile::Permissions permissions = QFile::permissions(folder_->path());
            if (fault == QLatin1String("disk full")) {
                full = std::make_unique<FileSizeLimit>(old.size() + 16);
            } else {
                owner = std::make_unique<OwnerPermissions>();
                // With only read and search left for the owner, no file can be created in the
                // folder; OwnerPermissions makes this hold for root too.
                QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::ExeOwner));
            }
            write(store, QStringLiteral("Note"), longValue);
            write(store, QStringLiteral("TotalTime"), QStringLiteral(" 60"));
            QFile::setPermissions(folder_->path(), permissions);
        }
        QCOMPARE(FileBytes(path_), old);
        // Besides the old file being unchanged, no leftover or partial file may remain in the
        // folder.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList {QStringLiteral("Kavelin.ini")});
        // Two failed writes give one prompt. Only its fixed start and end are checked; the error
        // reason inside the brackets may vary.
        QCOMPARE(prompts.texts().size(), 1);
        const QString prefix = QStringLiteral("設定ファイル「%1」に保存できませんでした（").arg(path_);
        QVERIFY2(prompts.texts().first().startsWith(prefix), qPrintable(prompts.texts().first()));
        QVERIFY(prompts.texts().first().endsWith(QStringLiteral("）。\n前に保存した内容はそのまま残っています。")));

        // Once the fault is lifted, one save also writes the values whose earlier saves failed, so
        // the store must have kept them in memory.
        write(store, QStringLiteral("TotalMoney"), QStringLiteral(" 1235"));
        const IniSettingsStore reopened(path_);
        QCOMPARE(read(reopened, QStringLiteral("ISP"), QStringLiteral("Note")), longValue);
        QCOMPARE(read(reopened, QStringLiteral("ISP"), QStringLiteral("TotalTime")), QStringLiteral(" 60"));
        QCOMPARE(prompts.texts().size(), 1);
    }

    void folderThatCannotBeMadeIsReportedOnce()
    {
        // A plain file named "plain" stands where the folder would have to be made.
        QVERIFY(WriteFileBytes(folder_->filePath(QStringLiteral("plain")), "not a folder"));
        FakePrompts prompts;
        IniSettingsStore store(folder_->filePath(QStringLiteral("plain/Kavelin.ini")), &prompts);
        write(store, QStringLiteral("TotalMoney"), QStringLiteral(" 1"));
        write(store, QStringLiteral("TotalMoney"), QStringLiteral(" 2"));
        QCOMPARE(prompts.texts().size(), 1);
        QCOMPARE(read(store, QStringLiteral("ISP"), QStringLiteral("TotalMoney")), QStringLiteral(" 2"));
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString path_;
};

QTEST_GUILESS_MAIN(TestSettingsFileFaults)
#include "test_settings_file_faults.moc"
