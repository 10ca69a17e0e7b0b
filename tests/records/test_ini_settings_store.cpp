/*
 * Qt tests of IniSettingsStore, which keeps settings in an INI file inside a temporary folder.
 * Most tests write through one store, then open a second store on the same path to see what
 * reached the file. Reads go through a helper that returns "<missing>" for absent keys.
 * FakePrompts collects any message the store shows, and an empty list means the file was read
 * without complaint. The tests cover escaping of awkward names, case-insensitive matching,
 * deleting sections, batched writes, hand-written files and the default path.
 */
#include "ini_settings_store.h"
#include "fake_prompts.h"
#include "file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString read(const SettingsStore &store, const QString &section, const QString &key)
{
    // "<missing>" cannot be a stored value in any row, so it marks an absent key.
    return store.ReadSetting(KavelinApplication, section, key, QStringLiteral("<missing>"));
}

} // namespace

class TestIniSettingsStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test. The folder is shared, but removing the file lets every test start
    // without one.
    void init()
    {
        QVERIFY(folder_.isValid());
        path_ = folder_.filePath(QStringLiteral("Kavelin/Kavelin.ini"));
        QFile::remove(path_);
    }

    // Reading alone must create no file and show no prompt.
    void missingFileReadsDefaultsAndStaysMissing()
    {
        FakePrompts prompts;
        const IniSettingsStore store(path_, &prompts);
        QCOMPARE(store.ReadSetting(KavelinApplication, QStringLiteral("Environments"),
                                   QStringLiteral(" 0"), QStringLiteral("default")),
                 QStringLiteral("default"));
        QVERIFY(!QFile::exists(path_));
        QVERIFY(prompts.texts().isEmpty());
    }

    // The names and values include characters that carry meaning in INI syntax, blanks at either
    // end, non-ASCII text, control characters, lone surrogates, empty strings and byte order
    // marks. Each must come back unchanged after a reopen.
    void namesAndValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "MyISP" << "RateKind" << " 1";
        QTest::newRow("slot key with leading blank") << "Environments" << " 0" << "MyISP";
        QTest::newRow("closing bracket") << "a]b" << "k]" << "v]";
        QTest::newRow("brackets") << "[x]" << "[y]" << "[z]";
        QTest::newRow("equals signs") << "a=b" << "=" << "x=y";
        QTest::newRow("slashes") << "a/b\\c" << "d\\e/f" << "\\";
        QTest::newRow("comment marks") << ";a#b" << "#k" << ";v";
        QTest::newRow("quotes") << "\"quoted\"" << "\"" << "\"x\"";
        QTest::newRow("blanks at both ends") << "  both  " << " k " << "  ";
        QTest::newRow("trailing blank") << "trail " << "k" << "v ";
        QTest::newRow("full-width blanks") << QString::fromUtf8("\u3000全角\u3000") << "k"
                                           << QString::fromUtf8("\u3000");
        QTest::newRow("Japanese") << QString::fromUtf8("日本語のエントリ") << QString::fromUtf8("キー")
                                  << QString::fromUtf8("値");
        QTest::newRow("44 Japanese characters")
            << QString::fromUtf8("ダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮ東京アクセス０１")
            << " 0" << QString::fromUtf8("ダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮ東京アクセス０１");
        // 85 characters of three UTF-8 bytes each make a 255-byte name.
        QTest::newRow("255-byte name") << QString::fromUtf8("接").repeated(85) << "k"
                                       << QString::fromUtf8("接").repeated(85);
        QTest::newRow("half-width katakana") << QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ") << "k"
                                             << QString::fromUtf8("ﾛｸﾞ");
        QTest::newRow("line breaks and tabs") << "line\nbreak\r" << "t\tk" << "a\nb\r\nc";
        QTest::newRow("control characters") << QStringLiteral("a\x01") << QStringLiteral("\x7f")
                                            << QString(QChar(0));
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "k" << QString(QChar(0xDC00));
        QTest::newRow("emoji") << QString::fromUtf8("😀") << "k" << QString::fromUtf8("😀");
        QTest::newRow("empty value") << "s" << "k" << "";
        QTest::newRow("empty names") << "" << "" << "v";
        QTest::newRow("escape look-alike") << "\\u0041" << "\\n" << "\\\"";
        QTest::newRow("byte order mark at the start")
            << QString(QChar(0xFEFF)) + "bom" << QString(QChar(0xFEFF)) + "key"
            << QString(QChar(0xFEFF)) + "v";
        QTest::newRow("only a byte order mark")
            << QString(QChar(0xFEFF)) << QString(QChar(0xFEFF)) << QString(QChar(0xFEFF));
    }
    void namesAndValuesRoundTrip()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        {
            // This store goes out of scope before the file is reopened.
            IniSettingsStore store(path_);
            store.WriteSetting(KavelinApplication, section, key, value);
            QCOMPARE(read(store, section, key), value);
        }
        FakePrompts prompts;
        // A store reopened with prompts must read the same value and show no message about the
        // file.
        const IniSettingsStore reopened(path_, &prompts);
        QCOMPARE(read(reopened, section, key), value);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    }

    void namesCannotInject_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each row hides a line break, bracket or equals sign meant to forge an [Environments] "
        // 0" entry. The value must come back under its own names while the forged key stays
        // absent.
        QTest::newRow("section closes itself")
            << "x]\n[Environments]\n 0=evil\n[y" << " 0" << "entry";
        QTest::newRow("section with equals") << "Environments] 0=evil" << " 0" << "entry";
        QTest::newRow("key carries a section") << "s" << "k\n[Environments]\n 0" << "evil";
        QTest::newRow("value carries a section") << "s" << "k" << "v\n[Environments]\n 0=evil";
        QTest::newRow("value carries a key") << "Environments" << " 1" << "v\n 0=evil";
        QTest::newRow("key with equals") << "Environments" << " 0=evil\n 9" << "v";
    }
    void namesCannotInject()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        {
            IniSettingsStore store(path_);
            store.WriteSetting(KavelinApplication, section, key, value);
        }
        const IniSettingsStore reopened(path_);
        QCOMPARE(read(reopened, section, key), value);
        QCOMPARE(read(reopened, QStringLiteral("Environments"), QStringLiteral(" 0")),
                 QStringLiteral("<missing>"));
    }

    void namesMatchWithoutLetterCase()
    {
        IniSettingsStore store(path_);
        // The second write differs only in letter case, so it must update the same key. The file
        // keeps a single [MyISP] header, in its first spelling, and a single key.
        store.WriteSetting(KavelinApplication, QStringLiteral("MyISP"),
                           QStringLiteral("StaticRatemonthmoney"), QStringLiteral(" 2000"));
        store.WriteSetting(KavelinApplication, QStringLiteral("myisp"),
                           QStringLiteral("STATICRATEMONTHMONEY"), QStringLiteral(" 2500"));
        const IniSettingsStore reopened(path_);
        QCOMPARE(read(reopened, QStringLiteral("MYISP"), QStringLiteral("StaticRateMonthMoney")),
                 QStringLiteral(" 2500"));
        const QByteArray text = FileBytes(path_);
        QCOMPARE(text.count("[MyISP]"), 1);
        QCOMPARE(text.toLower().count("staticratemonthmoney"), 1);
    }

    void deleteSectionRemovesEveryKey()
    {
        IniSettingsStore store(path_);
        store.WriteSetting(KavelinApplication, QStringLiteral("Gone"), QStringLiteral("a"), QStringLiteral("1"));
        store.WriteSetting(KavelinApplication, QStringLiteral("Gone"), QStringLiteral("b"), QStringLiteral("2"));
        store.WriteSetting(KavelinApplication, QStringLiteral("Kept"), QStringLiteral("a"), QStringLiteral("3"));
        // The section name here is in upper case, yet both keys must go, while the other section
        // keeps its value.
        store.DeleteSection(KavelinApplication, QStringLiteral("GONE"));
        const IniSettingsStore reopened(path_);
        QCOMPARE(read(reopened, QStringLiteral("Gone"), QStringLiteral("a")), QStringLiteral("<missing>"));
        QCOMPARE(read(reopened, QStringLiteral("Gone"), QStringLiteral("b")), QStringLiteral("<missing>"));
        QCOMPARE(read(reopened, QStringLiteral("Kept"), QStringLiteral("a")), QStringLiteral("3"));
    }

    void batchWritesTheFileOnceAtTheEnd()
    {
        IniSettingsStore store(path_);
        store.WriteSetting(KavelinApplication, QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("old"));
        {
            // Writes inside nested batches stay in memory until the outer batch ends. Meanwhile a
            // fresh store reading the file sees "old", while the live store already sees "new".
            const SettingsBatch outer(store);
            store.WriteSetting(KavelinApplication, QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("new"));
            {
                const SettingsBatch inner(store);
                store.WriteSetting(KavelinApplication, QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("new"));
            }
            QCOMPARE(read(IniSettingsStore(path_), QStringLiteral("s"), QStringLiteral("a")), QStringLiteral("old"));
            QCOMPARE(read(store, QStringLiteral("s"), QStringLiteral("a")), QStringLiteral("new"));
        }
        const IniSettingsStore reopened(path_);
        QCOMPARE(read(reopened, QStringLiteral("s"), QStringLiteral("a")), QStringLiteral("new"));
        QCOMPARE(read(reopened, QStringLiteral("s"), QStringLiteral("b")), QStringLiteral("new"));
    }

    void readsAHandWrittenFile()
    {
        QVERIFY(QDir().mkpath(QFileInfo(path_).absolutePath()));
        // The file starts with a UTF-8 byte order mark and has ; and # comments, CRLF line ends,
        // blanks around names and values, and a quoted value. The reads expect names to be trimmed
        // and matched without letter case, and the quotes to keep the value's leading blank.
        QVERIFY(WriteFileBytes(path_, "\xEF\xBB\xBF; settings\r\n[ Environments ]\r\n 0 = MyISP \r\n# note\r\n\r\n"
                                      "[MyISP]\r\nRateKind=\" 2\"\r\n"));
        FakePrompts prompts;
        const IniSettingsStore store(path_, &prompts);
        QCOMPARE(read(store, QStringLiteral("environments"), QStringLiteral("0")), QStringLiteral("MyISP"));
        QCOMPARE(read(store, QStringLiteral("MyISP"), QStringLiteral("ratekind")), QStringLiteral(" 2"));
        QVERIFY(prompts.texts().isEmpty());
    }

    void defaultPathFollowsXdgConfigHome()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // The variable is put back right after the call, so later tests see the original setting.
        qputenv("XDG_CONFIG_HOME", folder_.path().toUtf8());
        const QString path = IniSettingsStore::DefaultPath();
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(path, folder_.filePath(QStringLiteral("Kavelin/Kavelin.ini")));
    }

private:
    // One folder serves every test of this object; init fills path_ inside it.
    QTemporaryDir folder_;
    QString path_;
};

QTEST_GUILESS_MAIN(TestIniSettingsStore)
#include "test_ini_settings_store.moc"
