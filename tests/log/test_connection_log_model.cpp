/*
 * Checks a table model of connection-log rows and the compact row store behind it, using Qt Test's
 * data-driven slots. Each model test builds a fresh ConnectionLogModel, appends rows, and reads
 * back cells, roles, header data and the selected row. Several tests keep a
 * QAbstractItemModelTester attached, so the model's insert and remove notifications are checked as
 * well. The store tests append rows to a LogRowStore, move one store onto another with take, drop
 * the last row and append again. They then compare every row read back with the row that went in.
 */
#include "connection_log_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QRandomGenerator>
#include <QTest>

// Qt Test runs each private slot as one test; a slot ending in _data supplies the table rows for
// the slot of the same name.
class TestConnectionLogModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headingsAndAlignments_data();
    void headingsAndAlignments();
    void rowsKeepValuesAndIcons();
    void cellsShowTheirWholeTextAsTooltip();
    void windowsChargeShowsTheYenSign_data();
    void windowsChargeShowsTheYenSign();
    void appendSelectsTheNewRow();
    void removeLastRowReplacesAnInUseRow();
    void removeLastRowOnEmptyListDoesNothing();
    void clearEmptiesAndDropsSelection();
    void appendRowsInsertsOnceAndSelectsLast();
    void appendRowsAfterExistingRows();
    void commandsFlagSignalsChangesOnly();
    void storeGivesBackEveryValue_data();
    void storeGivesBackEveryValue();
    void storeGivesBackRandomValues();
    void storeGivesBackRepeatedAndDistinctValues();

private:
    // Shared fixtures: a finished row with every column filled, a row with the Null icon and all
    // five texts empty, and an in-use row whose time and charge are a dash and whose remark is
    // empty.
    static const LogRow used;
    static const LogRow separator;
    static const LogRow inUse;
};

const LogRow TestConnectionLogModel::used {LogIcon::Used, "2024/05/01 18:30:00", u"ぷらら"_qs,
                                          "000:30:00", u"￥120"_qs, u"時間帯変更"_qs};
const LogRow TestConnectionLogModel::separator {LogIcon::Null, {}, {}, {}, {}, {}};
const LogRow TestConnectionLogModel::inUse {LogIcon::InUse, "2024/05/01 19:00:00", u"ぷらら"_qs,
                                           u"－"_qs, u"－"_qs, {}};

void TestConnectionLogModel::headingsAndAlignments_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("width");
    // Each row pairs a column with its heading text, its expected horizontal alignment and its
    // entry in LogColumnWidthsTwips; the blanks at either end of a heading are part of the
    // expected text.
    QTest::newRow("date") << 0 << u"         接続日時"_qs << int(Qt::AlignLeft) << 2100;
    QTest::newRow("entry") << 1 << u"接続先"_qs << int(Qt::AlignLeft) << 2800;
    QTest::newRow("time") << 2 << u"接続時間"_qs << int(Qt::AlignHCenter) << 1100;
    QTest::newRow("charge") << 3 << u"料金   "_qs << int(Qt::AlignRight) << 900;
    QTest::newRow("remark") << 4 << u"　　備考"_qs << int(Qt::AlignLeft) << 1100;
}

void TestConnectionLogModel::headingsAndAlignments()
{
    QFETCH(int, column);
    QFETCH(QString, heading);
    QFETCH(int, horizontal);
    QFETCH(int, width);
    // A row is appended first so that index(0, column) exists when the cell's alignment role is
    // read.
    ConnectionLogModel model;
    model.appendRow(used);
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), heading);
    const auto cell = model.data(model.index(0, column), Qt::TextAlignmentRole)
                          .value<Qt::Alignment>();
    // Only the horizontal bits are compared, so any vertical flag that the model adds to a cell or
    // heading does not matter.
    QCOMPARE(int(cell & Qt::AlignHorizontal_Mask), horizontal);
    const auto head = model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                          .value<Qt::Alignment>();
    QCOMPARE(int(head & Qt::AlignHorizontal_Mask), horizontal);
    QCOMPARE(LogColumnWidthsTwips[column], width);
}

void TestConnectionLogModel::rowsKeepValuesAndIcons()
{
    ConnectionLogModel model;
    // The tester stays attached for the whole test and checks the model's consistency after each
    // append.
    QAbstractItemModelTester tester(&model);
    model.appendRow(separator);
    model.appendRow(used);
    model.appendRow(inUse);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.rowAt(0), separator);
    QCOMPARE(model.rowAt(1), used);
    QCOMPARE(model.rowAt(2), inUse);
    // The icon key role gives the same key in every column of a row, so all five columns are
    // checked for each row.
    const QStringList keys {"NULL", u"使用済"_qs, u"使用中"_qs};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column)
            QCOMPARE(model.data(model.index(row, column), ConnectionLogModel::IconKeyRole)
                         .toString(),
                     keys[row]);
    }
    QCOMPARE(model.data(model.index(1, 1)).toString(), u"ぷらら"_qs);
    QCOMPARE(model.data(model.index(1, 3)).toString(), u"￥120"_qs);
    QCOMPARE(model.data(model.index(2, 2)).toString(), u"－"_qs);
}

void TestConnectionLogModel::cellsShowTheirWholeTextAsTooltip()
{
    ConnectionLogModel model;
    const LogRow remark {LogIcon::Used, u"2026/12/13 10:00:00"_qs, u"とても長い名前の接続先"_qs,
                         u"000:00:05"_qs, u"\\1,500"_qs, u"記録から補正した切断時刻"_qs};
    model.appendRow(remark);
    model.appendRow(separator);
    for (int column = 0; column < 5; ++column) {
        // For the filled row, the tooltip equals the displayed text in every column, including the
        // charge after its display conversion.
        QCOMPARE(model.data(model.index(0, column), Qt::ToolTipRole),
                 model.data(model.index(0, column), Qt::DisplayRole));
        // An empty cell has nothing to show.
        QVERIFY(!model.data(model.index(1, column), Qt::ToolTipRole).isValid());
    }
    QCOMPARE(model.data(model.index(0, 4), Qt::ToolTipRole).toString(), u"記録から補正した切断時刻"_qs);
    // The stored backslash charge also comes back with the full-width yen sign in the tooltip, so
    // the tooltip follows the display form and not the stored text.
    QCOMPARE(model.data(model.index(0, 3), Qt::ToolTipRole).toString(), u"￥1,500"_qs);
}

void TestConnectionLogModel::windowsChargeShowsTheYenSign_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // A backslash before a digit, or after a leading minus, is shown as the full-width yen sign; a
    // value that already has the yen sign, a dash, or a backslash before a letter is shown
    // unchanged.
    QTest::newRow("Windows amount") << u"\\1,500"_qs << u"￥1,500"_qs;
    QTest::newRow("Windows negative amount") << u"-\\20"_qs << u"-￥20"_qs;
    QTest::newRow("amount written here") << u"￥120"_qs << u"￥120"_qs;
    QTest::newRow("in use") << u"－"_qs << u"－"_qs;
    QTest::newRow("backslash before no digit") << u"\\x"_qs << u"\\x"_qs;
}

void TestConnectionLogModel::windowsChargeShowsTheYenSign()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    ConnectionLogModel model;
    // The name also starts with a backslash, which shows that the substitution applies only to the
    // charge column.
    model.appendRow({LogIcon::Used, "2001/04/01 23:10:05", u"\\name"_qs, "002:00:00", stored, {}});
    QCOMPARE(model.data(model.index(0, 3)).toString(), shown);
    QCOMPARE(model.data(model.index(0, 1)).toString(), u"\\name"_qs);
    // The row read back keeps the charge exactly as stored; only the displayed value changes.
    QCOMPARE(model.rowAt(0).c4, stored);
}

void TestConnectionLogModel::appendSelectsTheNewRow()
{
    ConnectionLogModel model;
    // The spy records one signal per append, each carrying the newly selected row.
    QSignalSpy selection(&model, &ConnectionLogModel::selectedRowChanged);
    // A new model has no selection, which it reports as -1.
    QCOMPARE(model.selectedRow(), -1);
    model.appendRow(used);
    model.appendRow(used);
    QCOMPARE(model.selectedRow(), 1);
    QCOMPARE(selection.count(), 2);
    QCOMPARE(selection.last().at(0).toInt(), 1);
}

void TestConnectionLogModel::removeLastRowReplacesAnInUseRow()
{
    ConnectionLogModel model;
    QAbstractItemModelTester tester(&model);
    model.appendRow(used);
    model.appendRow(inUse);
    // The selection was on the removed in-use row, so it goes to -1 instead of moving to the
    // remaining row.
    model.removeLastRow();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.selectedRow(), -1);
    LogRow finished = used;
    finished.c3 = "125:00:00";
    // The finished connection, here with a three-digit hour count, takes the place of the in-use
    // row and becomes selected.
    model.appendRow(finished);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowAt(0), used);
    QCOMPARE(model.rowAt(1), finished);
    QCOMPARE(model.selectedRow(), 1);
}

void TestConnectionLogModel::removeLastRowOnEmptyListDoesNothing()
{
    ConnectionLogModel model;
    // Spying on rowsRemoved shows that nothing is emitted, not merely that the count stays at
    // zero.
    QSignalSpy removed(&model, &ConnectionLogModel::rowsRemoved);
    model.removeLastRow();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(removed.count(), 0);
}

void TestConnectionLogModel::clearEmptiesAndDropsSelection()
{
    ConnectionLogModel model;
    QAbstractItemModelTester tester(&model);
    model.appendRow(used);
    model.appendRow(inUse);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.selectedRow(), -1);
    // After clear, new rows start again at index 0.
    model.appendRow(separator);
    QCOMPARE(model.rowAt(0), separator);
}

void TestConnectionLogModel::appendRowsInsertsOnceAndSelectsLast()
{
    ConnectionLogModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy inserted(&model, &ConnectionLogModel::rowsInserted);
    LogRowStore rows;
    rows.append(used);
    rows.append(separator);
    rows.append(used);
    // Three rows are moved in at once; rowsInserted fires a single time and only the last of them
    // becomes selected.
    model.appendRows(std::move(rows));
    QCOMPARE(inserted.count(), 1);
    // The rowsInserted arguments are parent, first and last, so indexes 1 and 2 give the inserted
    // range 0 to 2.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(model.rowAt(1), separator);
    QCOMPARE(model.rowAt(2), used);
    QCOMPARE(model.selectedRow(), 2);
}

void TestConnectionLogModel::appendRowsAfterExistingRows()
{
    ConnectionLogModel model;
    QAbstractItemModelTester tester(&model);
    model.appendRow(inUse);
    LogRowStore rows;
    rows.append(separator);
    rows.append(used);
    model.appendRows(std::move(rows));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.rowAt(0), inUse);
    QCOMPARE(model.rowAt(1), separator);
    QCOMPARE(model.rowAt(2), used);
    // Removing and appending after a batch append checks that batch rows behave like rows added
    // one at a time.
    model.removeLastRow();
    model.appendRow(inUse);
    QCOMPARE(model.rowAt(2), inUse);
}

void TestConnectionLogModel::commandsFlagSignalsChangesOnly()
{
    ConnectionLogModel model;
    // The signal fires only when the value changes: the calls true, true, false give two signals,
    // first true and then false.
    QSignalSpy changed(&model, &ConnectionLogModel::logCommandsEnabledChanged);
    QVERIFY(!model.logCommandsEnabled());
    model.setLogCommandsEnabled(true);
    model.setLogCommandsEnabled(true);
    model.setLogCommandsEnabled(false);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
}

// Dates, connection times and charges are kept packed; values near those forms, and the
// forms themselves, come back exactly as given.
void TestConnectionLogModel::storeGivesBackEveryValue_data()
{
    QTest::addColumn<LogRow>("row");
    QTest::newRow("usual") << LogRow {LogIcon::Used, "2026/12/31 23:59:59", u"ぷらら"_qs, "123:45:06",
                                      u"￥1,234"_qs, u"時間帯変更"_qs};
    QTest::newRow("in use") << inUse;
    QTest::newRow("separator") << separator;
    // Values made only of zeros must keep their exact text.
    QTest::newRow("zeros and nines") << LogRow {LogIcon::Used, "0000/00/00 00:00:00", "0", "000:00:00",
                                                u"￥0"_qs, {}};
    // Values one character short or long of a packed form, and a packed form placed in a column
    // that does not expect it, must come back exactly.
    QTest::newRow("near the forms") << LogRow {LogIcon::Used, "2026/12/31 23:59:5", "2026/12/31 23:59:59",
                                               "1000:00:00", u"-￥5"_qs, "000:00:00"};
    // The same layouts with other separators, or with a backslash in place of the yen sign.
    QTest::newRow("other separators") << LogRow {LogIcon::Used, "2026-12-31 23:59:59", "x",
                                                 "123.45.06", "\\1,500", u"￥"_qs};
    QTest::newRow("letters in digits") << LogRow {LogIcon::Used, "2026/1a/31 23:59:59", {}, "12a:45:06",
                                                  u"￥￥"_qs, {}};
    // A byte order mark at the start of a value or inside one must survive.
    QTest::newRow("byte order marks") << LogRow {LogIcon::Used, u"\uFEFF2026/12/31 23:59:59"_qs, {},
                                                 u"\uFEFF000:00:00"_qs, u"￥\uFEFF1"_qs, {}};
}

void TestConnectionLogModel::storeGivesBackEveryValue()
{
    QFETCH(LogRow, row);
    LogRowStore store;
    // The tested row sits between two ordinary rows, so a read that ran into its neighbours would
    // show up.
    store.append(used);
    store.append(row);
    store.append(used);
    QCOMPARE(store.row(1), row);
    QCOMPARE(store.row(0), used);
    QCOMPARE(store.row(2), used);
    LogRowStore more;
    more.append(row);
    // take moves every row of the other store onto the end, so the tested row appears again at
    // index 3.
    store.take(std::move(more));
    QCOMPARE(store.row(3), row);
    // Removing the moved row and then appending another checks the end of the store after a take.
    store.removeLast();
    store.append(used);
    QCOMPARE(store.row(3), used);
}

void TestConnectionLogModel::storeGivesBackRandomValues()
{
    const QString alphabet = u"0123456789/: a￥"_qs;
    // A fixed seed makes each run draw the same 5000 rows.
    QRandomGenerator random(22);
    const auto value = [&](int column) {
        // Mostly the length of the column's packed form, give or take one.
        const int length = random.bounded(4) ? (column == 0 ? 19 : 9) + random.bounded(3) - 1 : random.bounded(22);
        QString text;
        for (int i = 0; i < length; ++i) {
            // Three characters in four are digits, picked from the first ten entries; the rest
            // come from the whole alphabet, which adds the slash, colon, blank, a letter and the
            // yen sign.
            const qsizetype pick = random.bounded(4) ? random.bounded(10) : random.bounded(alphabet.size());
            text += alphabet[pick];
        }
        // Half the time, a 19-character value in column 0 gets the slashes, blank and colons of a
        // layout such as 2026/12/31 23:59:59, at positions 4, 7, 10, 13 and 16.
        if (column == 0 && length == 19 && random.bounded(2)) {
            text[4] = text[7] = u'/';
            text[10] = u' ';
            text[13] = text[16] = u':';
        }
        if (column == 2 && length == 9 && random.bounded(2))
            text[3] = text[6] = u':';
        if (column == 3 && random.bounded(2))
            text.prepend(u'￥');
        return text;
    };
    LogRowStore store;
    QList<LogRow> rows;
    // Every row is also kept in a plain list, so that each stored row can be compared with what
    // went in.
    for (int i = 0; i < 5000; ++i) {
        LogRow row {random.bounded(2) ? LogIcon::Used : LogIcon::InUse, value(0), value(1), value(2),
                    value(3), value(4)};
        store.append(row);
        rows.append(row);
    }
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(store.row(i), rows[i]);
}

// Names, charges and remarks that repeat are kept once each, as many as fit, and the others
// with their rows; rows moved from a store that numbered its values apart keep theirs.
void TestConnectionLogModel::storeGivesBackRepeatedAndDistinctValues()
{
    // Names take 7 values and remarks 51 (one fixed text, plus the even values of i % 100 on even
    // i), while every charge is different; every fifth row is in use.
    const auto row = [](int i) {
        return LogRow {i % 5 ? LogIcon::Used : LogIcon::InUse, "2026/12/31 23:59:59",
                       u"接続先%1"_qs.arg(i % 7), "000:01:00", u"￥%1"_qs.arg(i),
                       i % 2 ? u"時間帯変更"_qs : QString::number(i % 100)};
    };
    LogRowStore store;
    QList<LogRow> rows;
    // More charges than values are kept once.
    for (int i = 0; i < 20000; ++i) {
        store.append(row(i));
        rows.append(row(i));
    }
    LogRowStore other;
    // Counting down from 40000 to 30001 gives the second store 10000 rows whose charges are not
    // shared with any of the first store's 20000.
    for (int i = 40000; i > 30000; --i) {
        other.append(row(i));
        rows.append(row(i));
    }
    // After take, the store holds 30000 rows in order: the first store's rows, then the second's.
    store.take(std::move(other));
    QCOMPARE(store.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(store.row(i), rows[i]);
    store.removeLast();
    // row(3) reuses a name and remark seen earlier, and the row before it must stay unchanged.
    store.append(row(3));
    QCOMPARE(store.row(store.size() - 1), row(3));
    QCOMPARE(store.row(store.size() - 2), rows[rows.size() - 2]);
}

QTEST_GUILESS_MAIN(TestConnectionLogModel)
#include "test_connection_log_model.moc"
