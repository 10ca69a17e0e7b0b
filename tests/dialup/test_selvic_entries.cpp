/*
 * Tests the library's C calls for listing dial-up entries: Selvic_CorrectDupNames reads the peer
 * files under the sandbox's /etc/ppp/peers into a list, and Selvic_GetDupName and
 * Selvic_GetDupNameSized copy one listed name by index into a caller's buffer. Each test fills a
 * fresh SelvicSandbox with files or folders, runs the listing through listEntries, and compares
 * names, counts and error codes. Buffers get guard bytes past their stated size, which must come
 * back unchanged. Names must be fetched after a listing, and an index keeps pointing at the same
 * name until the next listing.
 */
#include "selvic.h"
#include "selvic_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Extra bytes placed after a buffer and filled with kGuardByte; any write past the size given to
// the call changes one of them and fails the test.
constexpr int kGuard = 16;
constexpr char kGuardByte = 0x5A;

// Collected results of one listing; the -1 starting values stay visible when a call never sets
// them.
struct Listing
{
    int result = -1;
    int count = -1;
    int lastError = -1;
    QList<QByteArray> names;
};

Listing listEntries()
{
    Listing listing;
    int32_t count = -1;
    int32_t lastError = -1;
    listing.result = Selvic_CorrectDupNames(&count, &lastError);
    listing.count = count;
    listing.lastError = lastError;
    // Names are fetched only after a successful listing, so a failed listing leaves names empty.
    for (int i = 0; listing.result == 0 && i < count; ++i) {
        // Filled with spaces rather than zeros, so only a terminator written by the call can end
        // the name.
        char buffer[SELVIC_DUP_NAME_SIZE];
        std::memset(buffer, ' ', sizeof buffer);
        Selvic_GetDupName(i, buffer);
        listing.names << BeforeNul(buffer, sizeof buffer);
    }
    return listing;
}

} // namespace

class TestSelvicEntries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsPeerFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("expected");
        // Sorting is by bytes, so upper-case "Bflets" comes before lower-case "aol".
        QTest::newRow("sorted by name")
            << QStringList{"provider", "Bflets", "aol"} << QStringList{}
            << QStringList{"Bflets", "aol", "provider"};
        QTest::newRow("backups and hidden files left out")
            << QStringList{"isp", "isp~", "isp.bak", ".isp", "isp.dpkg-old", "isp.dpkg-dist",
                           "#isp#", "isp.swp", "isp.orig"}
            << QStringList{} << QStringList{"isp"};
        QTest::newRow("folders left out")
            << QStringList{"isp", "sub/inner"} << QStringList{"empty"} << QStringList{"isp"};
        // In UTF-8 "会" starts with byte E4 and the half-width "ﾌ" with EF, so "会社 回線" sorts first.
        QTest::newRow("Japanese names, in byte order")
            << QStringList{QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ"), QString::fromUtf8("会社 回線")}
            << QStringList{}
            << QStringList{QString::fromUtf8("会社 回線"), QString::fromUtf8("ﾌﾟﾛﾊﾞｲﾀﾞ")};
        // Making "." under peers creates an empty peers folder, which must list as zero entries
        // without error.
        QTest::newRow("empty folder") << QStringList{} << QStringList{"."} << QStringList{};
    }
    void listsPeerFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, expected);
        SelvicSandbox sandbox;
        for (const QString &file : files)
            QVERIFY(sandbox.writeFile("/etc/ppp/peers/" + file, "/dev/ttyS0\n"));
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(sandbox.path("/etc/ppp/peers/" + folder)));

        const Listing listing = listEntries();
        QCOMPARE(listing.result, 0);
        QCOMPARE(listing.lastError, 0);
        QStringList names;
        for (const QByteArray &name : listing.names)
            names << QString::fromUtf8(name);
        QCOMPARE(names, expected);
        QCOMPARE(listing.count, expected.size());
    }

    // A link that resolves to a regular file is listed under the link's name; a link to a missing
    // file is left out.
    void symlinkToPeerFileCountsDanglingOneDoesNot()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/etc/ppp/isp-real", "/dev/ttyS0\n"));
        QVERIFY(QDir().mkpath(sandbox.path("/etc/ppp/peers")));
        QVERIFY(QFile::link(sandbox.path("/etc/ppp/isp-real"), sandbox.path("/etc/ppp/peers/isp")));
        QVERIFY(QFile::link(sandbox.path("/etc/ppp/gone"), sandbox.path("/etc/ppp/peers/gone")));
        QCOMPARE(listEntries().names, QList<QByteArray>{"isp"});
    }

    // No pppd installed, or none set up yet: nothing to warn about.
    void missingPeersFolderMeansNoEntries_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("no /etc/ppp") << QString();
        QTest::newRow("no /etc/ppp/peers") << QString("/etc/ppp/options");
    }
    void missingPeersFolderMeansNoEntries()
    {
        QFETCH(QString, existing);
        SelvicSandbox sandbox;
        if (!existing.isEmpty())
            QVERIFY(sandbox.writeFile(existing, "lock\n"));
        const Listing listing = listEntries();
        QCOMPARE(listing.result, 0);
        QCOMPARE(listing.lastError, 0);
        QVERIFY(listing.names.isEmpty());
    }

    // A peers "folder" that exists but cannot be listed is still worth a warning.
    void unreadableFolderFailsWithLastError()
    {
        SelvicSandbox sandbox;
        // A plain file sits where the peers folder should be, so listing it fails and the call
        // reports ENOTDIR.
        QVERIFY(sandbox.writeFile("/etc/ppp/peers", "not a folder"));
        const Listing listing = listEntries();
        QVERIFY(listing.result != 0);
        QCOMPARE(listing.lastError, ENOTDIR);
    }

    void longNameIsCutWithinTheBuffer_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray ascii(150, 'n');
        QTest::newRow("ascii") << ascii << ascii.left(SELVIC_DUP_NAME_SIZE - 1);
        // 1 + 40 * 3 bytes: the 99th byte falls inside a character, which is left out whole.
        const QByteArray wide = "a" + QString(40, QChar(0xFF8C)).toUtf8();
        QTest::newRow("cut before a partial character") << wide << wide.left(1 + 32 * 3);
        // SELVIC_DUP_NAME_SIZE - 1 bytes plus the terminator fill the buffer exactly, so nothing
        // is cut.
        const QByteArray exact(SELVIC_DUP_NAME_SIZE - 1, 'x');
        QTest::newRow("exactly fits") << exact << exact;
    }
    void longNameIsCutWithinTheBuffer()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, expected);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/etc/ppp/peers/" + QString::fromUtf8(name), "/dev/ttyS0\n"));
        const Listing listing = listEntries();
        QCOMPARE(listing.result, 0);
        QCOMPARE(listing.count, 1);

        // Only the first SELVIC_DUP_NAME_SIZE bytes belong to the call; the guard bytes follow
        // them.
        std::vector<char> buffer(SELVIC_DUP_NAME_SIZE + kGuard, kGuardByte);
        std::memset(buffer.data(), ' ', SELVIC_DUP_NAME_SIZE);
        QCOMPARE(Selvic_GetDupName(0, buffer.data()), 0);
        QCOMPARE(BeforeNul(buffer.data(), SELVIC_DUP_NAME_SIZE), expected);
        for (int i = SELVIC_DUP_NAME_SIZE; i < SELVIC_DUP_NAME_SIZE + kGuard; ++i)
            QCOMPARE(buffer[i], kGuardByte);
    }

    // The sized call gives the whole name where the buffer holds it, and otherwise the size
    // that would, with the name cut at a whole character and nothing written past the buffer.
    void sizedCallGivesTheWholeName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray japanese = QString::fromUtf8("ダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮダイヤルアップ接続ＯＣＮ東京アクセス０１").toUtf8();
        // The 44 characters take 3 UTF-8 bytes each, 132 bytes in all, so needed is 133.
        QTest::newRow("44 Japanese characters") << japanese << SELVIC_NAME_SIZE << japanese;
        const QByteArray longest = QString::fromUtf8("接").repeated(85).toUtf8();
        QTest::newRow("255 bytes") << longest << SELVIC_NAME_SIZE << longest;
        // A 100-byte buffer leaves 99 bytes for text, which is exactly 33 whole characters, so the
        // cut falls on a character boundary.
        QTest::newRow("too small a buffer") << japanese << 100 << japanese.left(99);
        // The name is 85 × 3 = 255 bytes and needs 256; a 255-byte buffer leaves 254 bytes, and
        // the last whole character ends at 252.
        QTest::newRow("one byte short") << longest << 255 << longest.left(252);
    }
    void sizedCallGivesTheWholeName()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, size);
        QFETCH(QByteArray, expected);
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/etc/ppp/peers/" + QString::fromUtf8(name), "/dev/ttyS0\n"));
        const Listing listing = listEntries();
        QCOMPARE(listing.result, 0);
        QCOMPARE(listing.count, 1);

        std::vector<char> buffer(size_t(size) + kGuard, kGuardByte);
        std::memset(buffer.data(), ' ', size_t(size));
        int32_t needed = 0;
        const int32_t result = Selvic_GetDupNameSized(0, buffer.data(), size, &needed);
        // A cut name is reported as SELVIC_BUFFER_TOO_SMALL, while a name that fits returns 0.
        QCOMPARE(result, expected == name ? 0 : SELVIC_BUFFER_TOO_SMALL);
        // needed is the full name's size plus its terminator, whether or not the buffer held it.
        QCOMPARE(needed, int32_t(name.size() + 1));
        QCOMPARE(BeforeNul(buffer.data(), size), expected);
        for (int i = size; i < size + kGuard; ++i)
            QCOMPARE(buffer[size_t(i)], kGuardByte);
    }

    void indexOutsideTheListFails()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/etc/ppp/peers/isp", "/dev/ttyS0\n"));
        QCOMPARE(listEntries().count, 1);
        // Negative, one past the end and far past the end must all fail, and the buffer must read
        // as an empty name rather than keep the spaces.
        for (int index : {-1, 1, 1000}) {
            char buffer[SELVIC_DUP_NAME_SIZE];
            std::memset(buffer, ' ', sizeof buffer);
            QVERIFY(Selvic_GetDupName(index, buffer) != 0);
            QCOMPARE(BeforeNul(buffer, sizeof buffer), QByteArray());
        }
    }

    // The file added after the first listing is not seen at index 0; only a new listing picks it
    // up, and then "a-isp" sorts ahead of "b-isp".
    void indexesHoldUntilTheNextListing()
    {
        SelvicSandbox sandbox;
        QVERIFY(sandbox.writeFile("/etc/ppp/peers/b-isp", "/dev/ttyS0\n"));
        QCOMPARE(listEntries().names, QList<QByteArray>{"b-isp"});
        QVERIFY(sandbox.writeFile("/etc/ppp/peers/a-isp", "/dev/ttyS0\n"));
        char buffer[SELVIC_DUP_NAME_SIZE];
        std::memset(buffer, ' ', sizeof buffer);
        QCOMPARE(Selvic_GetDupName(0, buffer), 0);
        QCOMPARE(BeforeNul(buffer, sizeof buffer), QByteArray("b-isp"));
        QCOMPARE(listEntries().names, (QList<QByteArray>{"a-isp", "b-isp"}));
    }
};

QTEST_GUILESS_MAIN(TestSelvicEntries)
#include "test_selvic_entries.moc"
