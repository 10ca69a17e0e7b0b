/*
 * Checks reading and writing of connection-log files. FormatLogFileLine turns a row into one line
 * of quoted, comma-separated values ending in CR LF, and ReadLogFileRows fills a LogRowStore from
 * a file. Each test writes bytes into a per-test temporary directory through writeFile, reads them
 * back through read, and compares the rows. Cases cover UTF-8 files, Shift-JIS files and files
 * that mix both, byte order marks and two-byte characters placed across the reader's chunk border,
 * damaged or random input, and overlong values.
 */
#include "log_file_format.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Rows = QList<LogRow>;

// Builds a row with the Used icon; any column that is left out defaults to an empty string.
LogRow used(const QString &c1, const QString &c2 = {}, const QString &c3 = {},
            const QString &c4 = {}, const QString &c5 = {})
{
    return {LogIcon::Used, c1, c2, c3, c4, c5};
}

const LogRow separator {LogIcon::Null, {}, {}, {}, {}, {}};

// Encodes a fixture as Shift-JIS; in debug builds the assertion stops the run when the text has a
// character that the encoder reports as an error.
QByteArray shiftJis(const QString &text)
{
    QStringEncoder encoder("Shift_JIS");
    const QByteArray bytes = encoder.encode(text);
    Q_ASSERT(!encoder.hasError());
    return bytes;
}

} // namespace

// Lets QCOMPARE print a failing LogRow as its icon key and its five values, joined by '|'.
char *toString(const LogRow &row)
{
    return QTest::toString(LogIconKey(row.icon) + '|' + row.c1 + '|' + row.c2 + '|' + row.c3
                           + '|' + row.c4 + '|' + row.c5);
}

class TestLogFileFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void lineForm_data();
    void lineForm();
    void roundTrip_data();
    void roundTrip();
    void readsShiftJisFile();
    void shiftJisCharacterAcrossChunks();
    void shiftJisFileWithRowsAppendedSince_data();
    void shiftJisFileWithRowsAppendedSince();
    void lineValidInBothEncodings_data();
    void lineValidInBothEncodings();
    void damagedFiles_data();
    void damagedFiles();
    void byteOrderMarkAcrossChunks_data();
    void byteOrderMarkAcrossChunks();
    void junkReadsToRowsThatRoundTrip();
    void overlongValueIsCutAtCharacter();
    void missingFileIsNotRead();

private:
    Rows read(const QByteArray &bytes);
    QString writeFile(const QByteArray &bytes);

    // A fresh temporary directory is made for each test in init; assigning the new one deletes the
    // previous one.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestLogFileFormat::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

QString TestLogFileFormat::writeFile(const QByteArray &bytes)
{
    // Every call writes the same file name, so within one test each fixture replaces the one
    // before.
    const QString path = dir->filePath("log.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

Rows TestLogFileFormat::read(const QByteArray &bytes)
{
    LogRowStore store;
    // A fixture that cannot be read aborts the whole run with qFatal instead of failing one test.
    if (!ReadLogFileRows(writeFile(bytes), store))
        qFatal("fixture not readable");
    Rows rows;
    for (qsizetype i = 0; i < store.size(); ++i)
        rows.append(store.row(i));
    return rows;
}

void TestLogFileFormat::lineForm_data()
{
    QTest::addColumn<LogRow>("row");
    QTest::addColumn<QByteArray>("line");
    // Every value is quoted even when it is empty, so a separator is five empty quoted values; the
    // charge is written in UTF-8.
    QTest::newRow("separator") << separator << QByteArray("\"\",\"\",\"\",\"\",\"\"\r\n");
    QTest::newRow("connection")
        << used("2024/05/01 18:30:00", "OCN", "001:05:09", u"￥1,234"_qs, {})
        << QByteArray("\"2024/05/01 18:30:00\",\"OCN\",\"001:05:09\",\"\xEF\xBF\xA5"
                      "1,234\",\"\"\r\n");
    // A quote inside a value is doubled, so a value that is a single quote is written as four
    // quote characters, counting the enclosing pair.
    QTest::newRow("quote doubled")
        << used("a\"b", "\"", "x\"\"y", {}, {})
        << QByteArray("\"a\"\"b\",\"\"\"\",\"x\"\"\"\"y\",\"\",\"\"\r\n");
}

void TestLogFileFormat::lineForm()
{
    QFETCH(LogRow, row);
    QFETCH(QByteArray, line);
    QCOMPARE(FormatLogFileLine(row), line);
}

void TestLogFileFormat::roundTrip_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::newRow("booking, separator, connection")
        << Rows {used("2024/05/01 00:00:01", u"ぷらら"_qs, "000:00:00", u"￥2,000"_qs,
                      u"従量料金"_qs),
                 separator,
                 used("2024/05/01 18:30:00", u"ぷらら"_qs, "000:30:00", u"￥120"_qs,
                      u"時間帯変更"_qs)};
    // Four-digit hour counts must come back as written.
    QTest::newRow("125 and 1000 hours")
        << Rows {used("2024/05/02 10:00:00", "A", "125:00:00", u"￥9,999"_qs, {}),
                 used("2024/05/03 10:00:00", "A", "1000:00:00", u"￥99,999"_qs, {})};
    // Commas and quotes inside values must not split a value on reading.
    QTest::newRow("commas and quotes inside values")
        << Rows {used("a,b", "\"quoted\"", "x\",\"y", "\"", "tail\""),
                 used("\"\"", ",", "\",\"\",\"", {}, "end")};
    // Blanks at either end of a value, including a full-width blank, are kept.
    QTest::newRow("half-width katakana and blanks")
        << Rows {used(" lead", u"ﾀﾞｲﾔﾙｱｯﾌﾟ"_qs, "trail ", u"　"_qs, {})};
}

void TestLogFileFormat::roundTrip()
{
    QFETCH(Rows, rows);
    QByteArray bytes;
    for (const LogRow &row : rows)
        bytes += FormatLogFileLine(row);
    QCOMPARE(read(bytes), rows);
}

void TestLogFileFormat::readsShiftJisFile()
{
    const QString text = u"\"2001/04/01 23:10:05\",\"ｿﾈｯﾄ 接続\",\"002:00:00\",\"￥1,500\","
                         u"\"時間帯変更\"\r\n\"\",\"\",\"\",\"\",\"\"\r\n"_qs;
    const QByteArray bytes = shiftJis(text);
    // Confirms the fixture really is Shift-JIS: it takes fewer bytes than the UTF-8 form of the
    // same text.
    QVERIFY(bytes.size() < text.toUtf8().size());
    QCOMPARE(read(bytes),
             (Rows {used("2001/04/01 23:10:05", u"ｿﾈｯﾄ 接続"_qs, "002:00:00", u"￥1,500"_qs,
                         u"時間帯変更"_qs),
                    separator}));
}

void TestLogFileFormat::shiftJisCharacterAcrossChunks()
{
    // The file is read in 1 MiB chunks; put a two-byte character across the first border.
    const qsizetype border = 1 << 20;
    QByteArray bytes;
    const QByteArray filler = '"' + QByteArray(1000, 'a') + "\"\r\n";
    // Filler lines stop while two more would still fit, which leaves room for the padding line.
    while (bytes.size() + 2 * filler.size() < border)
        bytes += filler;
    // The padding line's two quotes and CR LF take 4 bytes and the next opening quote takes 1. The
    // bytes therefore reach border - 1, and the first character's two Shift-JIS bytes sit at
    // border - 1 and border.
    const qsizetype padding = border - 2 - bytes.size() - 4;
    bytes += '"' + QByteArray(padding, 'b') + "\"\r\n";
    bytes += '"';
    QCOMPARE(bytes.size(), border - 1);
    bytes += shiftJis(u"接続先\",\"\",\"\",\"\",\"\"\r\n"_qs);
    const Rows rows = read(bytes);
    // One row per CR LF shows that the split character did not break a line.
    QCOMPARE(rows.size(), bytes.count("\r\n"));
    QCOMPARE(rows.at(rows.size() - 2).c1, QString(padding, 'b'));
    QCOMPARE(rows.last(), used(u"接続先"_qs));
}

void TestLogFileFormat::shiftJisFileWithRowsAppendedSince_data()
{
    QTest::addColumn<int>("oldRows");
    QTest::addColumn<int>("newRows");
    QTest::newRow("more rows from Windows") << 20 << 1;
    QTest::newRow("more rows written here") << 1 << 20;
}

void TestLogFileFormat::shiftJisFileWithRowsAppendedSince()
{
    // A log carried over from Windows keeps its Shift-JIS rows; this program appends UTF-8.
    QFETCH(int, oldRows);
    QFETCH(int, newRows);
    const LogRow old = used("2001/04/01 23:10:05", u"ｿﾈｯﾄ 接続"_qs, "002:00:00", u"￥1,500"_qs,
                            u"時間帯変更"_qs);
    const LogRow fresh = used("2026/12/01 08:00:00", u"ぷらら"_qs, "000:00:00", u"￥2,000"_qs,
                              u"従量料金"_qs);
    QByteArray bytes;
    Rows rows;
    for (int i = 0; i < oldRows; ++i) {
        // The old rows are the same lines re-encoded as Shift-JIS.
        bytes += shiftJis(QString::fromUtf8(FormatLogFileLine(old)));
        rows.append(old);
    }
    bytes += FormatLogFileLine(separator);
    rows.append(separator);
    for (int i = 0; i < newRows; ++i) {
        bytes += FormatLogFileLine(fresh);
        rows.append(fresh);
    }
    // Whether the Shift-JIS rows or the UTF-8 rows are the majority, each line must come back in
    // its own encoding.
    QCOMPARE(read(bytes), rows);
}

void TestLogFileFormat::lineValidInBothEncodings_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<LogRow>("row");
    // "ﾅｶ" is C5 B6 in Shift-JIS, which UTF-8 reads as "Ŷ".
    QTest::newRow("half-width katakana that are UTF-8 too")
        << shiftJis(u"\"2001/04/01 23:10:05\",\"ﾅｶ\",\"ﾆｱ\"\r\n"_qs)
        << used("2001/04/01 23:10:05", u"ﾅｶ"_qs, u"ﾆｱ"_qs);
    // In Shift-JIS these UTF-8 bytes are kanji and katakana too: UTF-8 keeps them.
    QTest::newRow("UTF-8 kanji that are Shift-JIS too")
        << QString(u"\"2026/12/01 08:00:00\",\"時間帯変更\"\r\n"_qs).toUtf8()
        << used("2026/12/01 08:00:00", u"時間帯変更"_qs);
}

void TestLogFileFormat::lineValidInBothEncodings()
{
    // A Shift-JIS row with kanji makes the file one that is read line by line.
    QFETCH(QByteArray, line);
    QFETCH(LogRow, row);
    const QByteArray old = shiftJis(u"\"2001/04/01 23:10:05\",\"接続\"\r\n"_qs);
    // The middle line decodes in both encodings; the expected row shows which one the reader
    // keeps: Shift-JIS for the half-width katakana, UTF-8 for the kanji.
    QCOMPARE(read(old + line + old),
             (Rows {used("2001/04/01 23:10:05", u"接続"_qs), row,
                    used("2001/04/01 23:10:05", u"接続"_qs)}));
}

void TestLogFileFormat::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    const QByteArray good = "\"2024/05/01 10:00:00\",\"A\",\"000:01:00\",\"1\",\"\"\r\n";
    const LogRow goodRow = used("2024/05/01 10:00:00", "A", "000:01:00", "1");
    // An empty file gives no rows and still counts as readable, since read would otherwise stop
    // the run.
    QTest::newRow("empty file") << QByteArray() << Rows {};
    // Missing values become empty strings, and values after the fifth are dropped.
    QTest::newRow("fewer values") << "\"a\",\"b\"\r\n" + good << Rows {used("a", "b"), goodRow};
    QTest::newRow("more values")
        << "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\"\r\n" + good
        << Rows {used("a", "b", "c", "d", "e"), goodRow};
    // An unterminated quote ends at the line end instead of taking in the next line.
    QTest::newRow("unterminated quote")
        << "\"a\",\"b\r\n" + good << Rows {used("a", "b"), goodRow};
    QTest::newRow("last line without line end")
        << good + "\"x\",\"y\",\"z\",\"\",\"\"" << Rows {goodRow, used("x", "y", "z")};
    // Empty lines give no row, and a lone CR or a lone LF ends a line just as CR LF does.
    QTest::newRow("blank lines, lone CR and LF")
        << "\r\n\n" + good + "\"p\"\r\"q\"\n\r\n" << Rows {goodRow, used("p"), used("q")};
    QTest::newRow("values without quotes") << QByteArray(",x,,y\r\n") + good
                                           << Rows {{LogIcon::Null, {}, "x", {}, "y", {}}, goodRow};
    // A row whose first value is empty gets the Null icon even when later values are filled.
    QTest::newRow("separator with an odd remark")
        << QByteArray("\"\",\"\",\"\",\"\",\"stray\"\r\n")
        << Rows {{LogIcon::Null, {}, {}, {}, {}, "stray"}};
    // A quote that is not followed by a comma or a line end is kept as part of the value.
    QTest::newRow("lone quote inside a value, as written without doubling")
        << QByteArray("\"a\"b\",\"c\",\"\",\"\",\"\"\r\n") << Rows {used("a\"b", "c")};
    // A byte order mark at the start of the file, or at the start of a second file joined on, is
    // skipped; a mark standing alone before a blank line or at the end gives no row.
    QTest::newRow("UTF-8 byte order mark") << "\xEF\xBB\xBF" + good << Rows {goodRow};
    QTest::newRow("two files joined, each with a byte order mark")
        << "\xEF\xBB\xBF" + good + "\xEF\xBB\xBF" + good << Rows {goodRow, goodRow};
    QTest::newRow("byte order marks before a blank line and at the end")
        << "\xEF\xBB\xBF\r\n" + good + "\xEF\xBB\xBF" << Rows {goodRow};
    // Inside quotes the same bytes are a value, U+FEFF, and are not skipped as a mark.
    QTest::newRow("a value that is only a byte order mark")
        << QByteArray("\"\xEF\xBB\xBF\",\"A\"\r\n") << Rows {used(QChar(0xFEFF), "A")};
    // Bytes that only begin like a mark decode as an ordinary character, and a trailing two-byte
    // fragment becomes two replacement characters.
    QTest::newRow("a line that begins like a byte order mark")
        << QByteArray("\xEF\xBB\xBE,\"A\"\r\n\xEF\xBB")
        << Rows {used(QChar(0xFEFE), "A"), used(QString(2, QChar(0xFFFD)))};
    // The explicit length of 11 keeps the NUL byte, which reads back inside the value.
    QTest::newRow("NUL bytes") << QByteArray("\"a\0b\",\"c\"\r\n", 11) + good
                               << Rows {used(QString::fromUtf8("a\0b", 3), "c"), goodRow};
    // The invalid byte turns only its own value into U+FFFD; the UTF-8 lines around it keep their
    // text.
    QTest::newRow("one damaged byte in a UTF-8 file keeps its Japanese")
        << QString(u"\"接続\",\"ぷらら\",\"時間帯変更\",\"\",\"\"\r\n"_qs).toUtf8() + "\"\x80\"\r\n"
               + QString(u"\"接続\",\"ぷらら\",\"時間帯変更\",\"\",\"\"\r\n"_qs).toUtf8()
        << Rows {used(u"接続"_qs, u"ぷらら"_qs, u"時間帯変更"_qs), used(QChar(0xFFFD)),
                 used(u"接続"_qs, u"ぷらら"_qs, u"時間帯変更"_qs)};
    // Between Shift-JIS lines, a line that is valid in neither encoding gives U+FFFD, while its
    // neighbours are still read as Shift-JIS.
    QTest::newRow("a line neither UTF-8 nor Shift-JIS between Shift-JIS rows")
        << shiftJis(u"\"接続\",\"ｿﾈｯﾄ\"\r\n"_qs) + "\"\x80\"\r\n" + shiftJis(u"\"接続\",\"ｿﾈｯﾄ\"\r\n"_qs)
        << Rows {used(u"接続"_qs, u"ｿﾈｯﾄ"_qs), used(QChar(0xFFFD)), used(u"接続"_qs, u"ｿﾈｯﾄ"_qs)};
    QTest::newRow("two lines neither UTF-8 nor Shift-JIS")
        << shiftJis(u"\"接続\"\r\n"_qs) + "\"\x80\"\r\n\"\x80\"\r\n"
        << Rows {used(u"接続"_qs), used(QChar(0xFFFD)), used(QChar(0xFFFD))};
}

void TestLogFileFormat::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QCOMPARE(read(bytes), rows);
}

void TestLogFileFormat::byteOrderMarkAcrossChunks_data()
{
    // How many of the mark's three bytes fall before the border.
    QTest::addColumn<int>("bomBytesBeforeBorder");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
}

void TestLogFileFormat::byteOrderMarkAcrossChunks()
{
    // The file is read in 1 MiB chunks; a second file joined on puts its mark across the border.
    QFETCH(int, bomBytesBeforeBorder);
    const qsizetype border = 1 << 20;
    const QByteArray filler = '"' + QByteArray(1000, 'a') + "\"\r\n";
    QByteArray bytes;
    while (bytes.size() + 2 * filler.size() < border)
        bytes += filler;
    // The padding line ends exactly bomBytesBeforeBorder bytes before the border: with 1, only the
    // mark's first byte is in the first chunk; with 2, its first two bytes are.
    bytes += '"' + QByteArray(border - bomBytesBeforeBorder - bytes.size() - 4, 'b') + "\"\r\n";
    bytes += "\xEF\xBB\xBF\"joined\",\"A\"\r\n";
    QCOMPARE(bytes.indexOf("\xEF\xBB\xBF"), border - bomBytesBeforeBorder);
    const Rows rows = read(bytes);
    // One row per CR LF shows that the split mark neither adds nor loses a row, and the last row
    // shows that it is not left in the value.
    QCOMPARE(rows.size(), bytes.count("\r\n"));
    QCOMPARE(rows.last(), used("joined", "A"));
}

void TestLogFileFormat::junkReadsToRowsThatRoundTrip()
{
    // Whatever a damaged file holds, it gives at most one row per line, and the rows it
    // gives are written and read back unchanged.
    const char alphabet[] = {'"', '"', ',', ',', '\r', '\n', ' ', 'a', '\0', '\x82', '\xA0',
                             '\xE3', '\x81', '\xFF', '\xEF', '\xBB', '\xBF'};
    // The fixed seed gives the same 300 rounds of 0 to 2999 bytes on every run.
    QRandomGenerator random(4711);
    for (int round = 0; round < 300; ++round) {
        QByteArray junk(random.bounded(3000), Qt::Uninitialized);
        for (char &c : junk)
            c = alphabet[random.bounded(int(sizeof alphabet))];
        const Rows rows = read(junk);
        // The bound counts every CR and every LF as a possible line end, plus one for a last line
        // without a line end.
        QVERIFY(rows.size() <= junk.count('\r') + junk.count('\n') + 1);
        QByteArray written;
        for (const LogRow &row : rows)
            written += FormatLogFileLine(row);
        // Reading the rewritten rows must give the same rows, so anything the reader accepts, the
        // writer can represent.
        QCOMPARE(read(written), rows);
    }
}

void TestLogFileFormat::overlongValueIsCutAtCharacter()
{
    // 3-byte characters: 65535 bytes would end inside one, so 21845 whole ones stay.
    const QString value(30000, QChar(u'接'));
    const Rows rows = read(FormatLogFileLine(used(value, "b")));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].c1, value.left(LogRowStore::MaxValueBytes / 3));
    // The next value still reads as b, so the cut does not shift the values that follow.
    QCOMPARE(rows[0].c2, u"b"_qs);
}

void TestLogFileFormat::missingFileIsNotRead()
{
    LogRowStore store;
    // The reader is called directly because read would stop the run; a missing file returns false
    // and leaves the store empty.
    QVERIFY(!ReadLogFileRows(dir->filePath("none.csv"), store));
    QVERIFY(store.isEmpty());
}

QTEST_GUILESS_MAIN(TestLogFileFormat)
#include "test_log_file_format.moc"
