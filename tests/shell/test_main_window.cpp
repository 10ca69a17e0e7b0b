/*
 * Tests frmMain, the main window, both on its own and inside a ProgramFixture that loads the
 * program with a fake line, prompts and clock. The standalone tests check the fixed layout: size,
 * menus, fonts, colours, and how the log list takes up extra space on a resize. The fixture tests
 * add entries and a log file, load, connect the fake line and call tick() so the monitor updates.
 * They then read label texts, frame states, the log model and the meter picture. The meter tests
 * compare rendered pictures pixel by pixel with the region MeterChangedCells reports, and with a
 * grab of the screen.
 */
#include "connection_log.h"
#include "connection_log_model.h"
#include "log_icons.h"
#include "main_window.h"
#include "meter_pictures.h"
#include "meter_view.h"
#include "monitor.h"
#include "program_fixture.h"
#include "status_model.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QPainter>
#include <QScreen>
#include <QTableView>

namespace {

// Group boxes that are enabled only while a connection is up: the idle test expects all disabled,
// the connection test all enabled.
const char *const ConnectionPanel[] = {
    "FrameConnect", "FrameConnectTimes", "FrameTotalConnectTimes", "FrameConnectMoney",
    "FrameTotalConnectMoney", "FrameTotalBeforeConnectTimes", "FrameTotalBeforeConnectMoney"};
// Group boxes for the totals over all entries, enabled even when idle.
const char *const AllEntriesPanel[] = {"Frame2", "Frame3", "Frame4", "Frame5"};

QString text(frmMain &window, const char *label)
{
    return window.label(label)->text();
}

QImage iconImage(const QVariant &decoration)
{
    // QIcon has no value comparison, so icons are compared as 16×16 images.
    return decoration.value<QIcon>().pixmap(16, 16).toImage();
}

// What the meter shows with `picture` on: the picture over the window's background.
QImage meterSeen(const MeterView &meter, int picture)
{
    // The same format the screen grab is converted to; filling with the window colour first makes
    // any transparent picture pixels compare as they show on screen.
    QImage seen(meter.size(), QImage::Format_ARGB32_Premultiplied);
    seen.fill(meter.palette().window().color());
    QPainter painter(&seen);
    painter.drawPixmap(0, 0, MeterPicture(picture, 1.0));
    return seen;
}

// The newest row is current, selected and inside the list's viewport.
void verifyNewestRowShown(QTableView *list)
{
    // The last row; an empty model gives -1.
    const int newest = list->model()->rowCount() - 1;
    QCOMPARE(list->currentIndex().row(), newest);
    // The empty index as parent selects among top-level rows.
    QVERIFY(list->selectionModel()->isRowSelected(newest, {}));
    const QRect rect = list->visualRect(list->model()->index(newest, 0));
    // The whole row rectangle must lie inside the viewport, so a row that is only partly scrolled
    // into view fails; the message gives the row, its y and the viewport height.
    QVERIFY2(list->viewport()->rect().contains(rect),
             qPrintable(QStringLiteral("row %1 at y %2 in a viewport %3 high").arg(newest).arg(rect.y())
                            .arg(list->viewport()->height())));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutHasTheDefaultSizeMenusAndFonts()
    {
        frmMain window;
        QCOMPARE(window.size(), QSize(564, 403));
        // Minimum equals the default, so the window cannot shrink below its first size.
        QCOMPARE(window.minimumSize(), QSize(564, 403));
        QCOMPARE(window.windowTitle(), QStringLiteral("Kavelin"));
        QStringList menus;
        // Flattens each menu to "title:command|-|command", with "-" for separators, so one
        // comparison covers order, text, mnemonics and separators.
        for (QAction *menu : window.menuBar()->actions()) {
            QStringList commands;
            for (QAction *command : menu->menu()->actions())
                commands << (command->isSeparator() ? QStringLiteral("-") : command->text());
            menus << menu->text() + QLatin1Char(':') + commands.join(QLatin1Char('|'));
        }
        QCOMPARE(menus, (QStringList {QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ(&P):切断(&H)|-|終了(&X)"),
                                      QStringLiteral("表示(&V):使用料金(&U)"),
                                      QStringLiteral("ﾛｸﾞ(&L):名前を付けて保存(&S)|-|削除(&D)"),
                                      QStringLiteral("設定(&S):料金(&R)"),
                                      QStringLiteral("その他(&O):ﾊﾞｰｼﾞｮﾝ情報(&A)")}));
        QCOMPARE(window.label("ConnectTimes")->font().pointSize(), 12);
        QVERIFY(window.label("ConnectTimes")->font().bold());
        QCOMPARE(window.label("ConnectMoney")->font().pointSize(), 12);
        QCOMPARE(window.label("ConnectName")->font().pointSize(), 9);
        QVERIFY(window.label("ConnectName")->font().bold());
        QCOMPARE(window.label("ConnectName")->font().family(), QStringLiteral("IPAPGothic"));
        QVERIFY(window.label("ConnectTimes")->alignment() & Qt::AlignHCenter);
        QVERIFY(window.label("TotalConnectMoney")->alignment() & Qt::AlignRight);
        QVERIFY(window.label("AllOfTotalConnectTimes")->alignment() & Qt::AlignHCenter);
        QVERIFY(window.label("AllOfTotalBeforeConnectMoney")->alignment() & Qt::AlignRight);
        // The "before" figures are drawn in this grey; the check after the loop makes sure the
        // current figures are not.
        const QColor grey(0x40, 0x40, 0x40);
        for (const char *name : {"TotalBeforeConnectTimes", "TotalBeforeConnectMoney",
                                 "AllOfTotalBeforeConnectTimes", "AllOfTotalBeforeConnectMoney"})
            QCOMPARE(window.label(name)->palette().color(QPalette::Active, QPalette::WindowText), grey);
        QVERIFY(window.label("ConnectTimes")->palette().color(QPalette::Active, QPalette::WindowText) != grey);
        // Without their windows, the commands are there but disabled.
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("mnuViewGraph"))->isEnabled());
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("mnuSetRate"))->isEnabled());
    }

    // The window grows, by hand or maximised, and the log list takes what it grows by; the
    // panels above keep their places.
    void logListGrowsWithTheWindow()
    {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView *list = window.logList();
        const QRect listAtFirst = list->geometry();
        const QRect panelAtFirst = window.label("ConnectTimes")->geometry();
        // The window must allow well beyond 1024×768 and offer a maximise button.
        QVERIFY(window.maximumSize().width() > 1024 && window.maximumSize().height() > 768);
        QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(listAtFirst.height() >= 150);
        QCOMPARE(listAtFirst.width(), 556);
        window.resize(900, 700);
        // Going from 564×403 to 900×700 adds 297 px of height and 336 px of width, and the list
        // takes all of both: 556 + 336 = 892. QTRY because the layout may settle only after events
        // run.
        QTRY_COMPARE(list->geometry().height(), listAtFirst.height() + 297);
        QCOMPARE(list->geometry().width(), 892);
        // The panel above keeps its exact geometry.
        QCOMPARE(window.label("ConnectTimes")->geometry(), panelAtFirst);
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        QTRY_VERIFY(list->geometry().height() > listAtFirst.height());
    }

    // "切断(&H)" hands the hang-up (which asks first) to the program while a line is up.
    void hangUpCommandWhileALineIsUp()
    {
        frmMain window;
        StatusModel status;
        window.bindStatus(status);
        auto *hangUp = window.findChild<QAction *>(QStringLiteral("mnuHangUp"));
        QVERIFY(hangUp);
        int asked = 0;
        // The handler only counts calls; the test checks that the action forwards to it and
        // nothing more.
        window.setHangUpHandler([&asked] { ++asked; });
        QVERIFY(!hangUp->isEnabled());
        // EnableFigureFrames drives whether the hang-up command is enabled, both ways.
        status.EnableFigureFrames(true);
        QVERIFY(hangUp->isEnabled());
        hangUp->trigger();
        QCOMPARE(asked, 1);
        status.EnableFigureFrames(false);
        QVERIFY(!hangUp->isEnabled());
    }

    void idlePanelIsGreyedWithZeroFigures()
    {
        ProgramFixture f;
        // 3600 s and 600 yen already totalled, shown in the all-entries panel as 001:00:00 and
        // ￥600.
        f.addEntry(QStringLiteral("Provider-A"), 0, 3600, 600);
        f.write(QStringLiteral("Provider-A"), QStringLiteral("TotalBeforeMonthTime"), QStringLiteral(" 7200"));
        f.write(QStringLiteral("Provider-A"), QStringLiteral("TotalBeforeMonthMoney"), QStringLiteral(" 1200"));
        frmMain &window = f.load().window();

        for (const char *frame : ConnectionPanel)
            QVERIFY2(!window.findChild<QGroupBox *>(QLatin1String(frame))->isEnabled(), frame);
        for (const char *frame : AllEntriesPanel)
            QVERIFY2(window.findChild<QGroupBox *>(QLatin1String(frame))->isEnabled(), frame);
        QCOMPARE(text(window, "ConnectName"), QString());
        for (const char *label : {"ConnectTimes", "TotalConnectTimes", "TotalBeforeConnectTimes"})
            QCOMPARE(text(window, label), QStringLiteral("000:00:00"));
        for (const char *label : {"ConnectMoney", "TotalConnectMoney", "TotalBeforeConnectMoney"})
            QCOMPARE(text(window, label), QStringLiteral("￥0"));
        QCOMPARE(text(window, "AllOfTotalConnectTimes"), QStringLiteral("001:00:00"));
        QCOMPARE(text(window, "AllOfTotalConnectMoney"), QStringLiteral("￥600"));
        QCOMPARE(text(window, "AllOfTotalBeforeConnectTimes"), QStringLiteral("002:00:00"));
        // 1200 yen shows with a thousands separator.
        QCOMPARE(text(window, "AllOfTotalBeforeConnectMoney"), QStringLiteral("￥1,200"));
        QCOMPARE(window.statusText()->text(), QString());
        // Picture 0 is the meter at rest.
        QCOMPARE(window.shownMeterPicture(), 0);
    }

    // No pppd installed, or no peer set up yet: the status bar says where entries come from.
    void noEntriesAreNoticedInTheStatusBar_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("listError");
        QTest::addColumn<QString>("notice");
        const QString none = QStringLiteral(u"/etc/ppp/peers にダイヤルアップ接続の定義が見つかりません");
        QTest::newRow("no entries") << QStringList() << 0 << none;
        QTest::newRow("an entry") << QStringList{"Provider-A"} << 0 << QString();
        // A non-zero list error replaces the notice with one prompt, answered No by the script.
        QTest::newRow("list unreadable: its warning instead") << QStringList() << 13 << QString();
    }
    void noEntriesAreNoticedInTheStatusBar()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, listError);
        QFETCH(QString, notice);
        ProgramFixture f;
        f.line.entries = entries;
        f.line.dupNamesError = listError;
        f.prompts.answers = {PromptAnswer::No};
        frmMain &window = f.load().window();
        QCOMPARE(window.noticeText()->text(), notice);
        QCOMPARE(f.prompts.asked.size(), listError ? 1 : 0);
    }

    void connectionShowsItsFigures()
    {
        ProgramFixture f;
        f.addEntry(QStringLiteral("プロバイダA"), 0, 600, 100);
        frmMain &window = f.load().window();
        f.line.connect(QStringLiteral("プロバイダA"), 0, 1, 5);
        f.tick();

        for (const char *frame : ConnectionPanel)
            QVERIFY2(window.findChild<QGroupBox *>(QLatin1String(frame))->isEnabled(), frame);
        QCOMPARE(text(window, "ConnectName"), QStringLiteral("プロバイダA"));
        QCOMPARE(text(window, "ConnectTimes"), QStringLiteral("000:01:05"));
        // 600 s already totalled plus the 65 s running: 665 s shows as 000:11:05.
        QCOMPARE(text(window, "TotalConnectTimes"), QStringLiteral("000:11:05"));
        // Two started minutes at 10 yen.
        QCOMPARE(text(window, "ConnectMoney"), QStringLiteral("￥20"));
        // 100 yen totalled plus the 20 of this connection.
        QCOMPARE(text(window, "TotalConnectMoney"), QStringLiteral("￥120"));
        QCOMPARE(window.statusText()->text(), QStringLiteral("接続中"));
        QVERIFY(f.program->status().meterRunning());
        // The meter animates on its own time, so this waits up to 5 s for a picture other than
        // rest.
        QTRY_VERIFY_WITH_TIMEOUT(window.shownMeterPicture() != 0, 5000);

        f.line.up = false;
        f.tick();
        // After the drop, the rest picture shows as soon as the monitor ticks.
        QCOMPARE(window.shownMeterPicture(), 0);
        QVERIFY(!window.findChild<QGroupBox *>(QStringLiteral("FrameConnect"))->isEnabled());
        QCOMPARE(window.statusText()->text(), QString());
    }

    void allEntriesTotalsAddTheRunningSegment()
    {
        ProgramFixture f;
        f.addEntry(QStringLiteral("A"), 0, 3600);
        f.addEntry(QStringLiteral("B"), 1, 1800);
        frmMain &window = f.load().window();
        // 3600 s for A plus 1800 s for B gives 5400 s, 001:30:00.
        QCOMPARE(text(window, "AllOfTotalConnectTimes"), QStringLiteral("001:30:00"));
        f.line.connect(QStringLiteral("A"), 0, 1, 0);
        f.tick();
        // The running minute of A is added before anything is saved: 5460 s, 001:31:00.
        QCOMPARE(text(window, "AllOfTotalConnectTimes"), QStringLiteral("001:31:00"));
    }

    void longSegmentsShowAllHourDigits_data()
    {
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("125 hours") << 125 << 3 << 4 << QStringLiteral("125:03:04");
        // The hours are not cut to three digits.
        QTest::newRow("1000 hours") << 1000 << 0 << 0 << QStringLiteral("1000:00:00");
    }
    void longSegmentsShowAllHourDigits()
    {
        QFETCH(int, hours);
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        ProgramFixture f;
        f.addEntry(QStringLiteral("A"), 0);
        frmMain &window = f.load().window();
        f.line.connect(QStringLiteral("A"), hours, minutes, seconds);
        f.tick();
        QTEST(text(window, "ConnectTimes"), "shown");
    }

    void minimizedCaptionShowsChargeAndTime()
    {
        ProgramFixture f;
        f.addEntry(QStringLiteral("A"), 0);
        Program &program = f.load();
        frmMain &window = program.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        f.line.connect(QStringLiteral("A"), 1, 5, 9);
        f.tick();
        QCOMPARE(window.windowTitle(), QStringLiteral("Kavelin"));

        window.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(window.isMinimized());
        // The caption changes only on a tick after minimising.
        f.tick();
        // 65 started minutes at 10 yen.
        QCOMPARE(window.windowTitle(), QStringLiteral("  ￥660  [001:05:09]"));
        f.line.seconds = 30;
        f.tick();
        // Only the seconds move; the charge stays ￥660 within the same started minute.
        QCOMPARE(window.windowTitle(), QStringLiteral("  ￥660  [001:05:30]"));

        window.setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(!window.isMinimized());
        f.tick();
        // Restored and ticked, the plain title returns.
        QCOMPARE(window.windowTitle(), QStringLiteral("Kavelin"));
    }

    void logListShowsRowsWithIcons()
    {
        ProgramFixture f;
        f.addEntry(QStringLiteral("A"), 0);
        QFile log(QDir::current().filePath(QStringLiteral("ﾛｸﾞ.Csv")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        // A row of empty fields, shown with the NULL icon, then a finished connection, shown with
        // 使用済; CRLF endings, written as UTF-8.
        log.write(QStringLiteral("\"\",\"\",\"\",\"\",\"\"\r\n"
                                 "\"2026/03/01 09:00:00\",\"A\",\"001:05:09\",\"￥660\",\"\"\r\n").toUtf8());
        log.close();
        frmMain &window = f.load().window();
        QTableView *list = window.logList();
        QCOMPARE(list->objectName(), QStringLiteral("ListView1"));
        QAbstractItemModel *model = list->model();
        QCOMPARE(model->rowCount(), 2);
        QStringList headings;
        for (int column = 0; column < 5; ++column)
            headings << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headings, (QStringList {QStringLiteral("         接続日時"), QStringLiteral("接続先"),
                                         QStringLiteral("接続時間"), QStringLiteral("料金   "),
                                         QStringLiteral("　　備考")}));
        QCOMPARE(list->columnWidth(2), 73);
        QCOMPARE(list->columnWidth(3), 60);
        QCOMPARE(list->columnWidth(4), 73);
        QVERIFY(list->columnWidth(0) >= 140);
        // Column 0 must fit the timestamp plus 16 px for the row's icon.
        QVERIFY(list->columnWidth(0) > list->fontMetrics().horizontalAdvance(QStringLiteral("2026/03/01 09:00:00")) + 16);
        QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("001:05:09"));
        QVERIFY(model->index(1, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHCenter);
        QVERIFY(model->index(1, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QCOMPARE(iconImage(model->index(0, 0).data(Qt::DecorationRole)), iconImage(LogRowIcon(QStringLiteral("NULL"))));
        QCOMPARE(iconImage(model->index(1, 0).data(Qt::DecorationRole)), iconImage(LogRowIcon(QStringLiteral("使用済"))));
        QVERIFY(window.logSaveAsAction()->isEnabled());
        QVERIFY(window.logDeleteAction()->isEnabled());

        f.line.connect(QStringLiteral("A"), 0, 0, 1);
        f.tick();
        // A new connection appends a row marked 使用中 with "－" as its time while it runs, and that
        // row becomes current.
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(iconImage(model->index(2, 0).data(Qt::DecorationRole)), iconImage(LogRowIcon(QStringLiteral("使用中"))));
        QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("－"));
        QCOMPARE(list->currentIndex().row(), 2);
    }

    // The list lays out no row by row: a connection's rows are selected and scrolled into
    // view alike in a short and a long log.
    void logListSelectsAndShowsTheNewestRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("3 rows") << 3;
        // The long log checks that selecting and scrolling still reach the newest row at this
        // size.
        QTest::newRow("200,000 rows") << 200000;
    }

    void logListSelectsAndShowsTheNewestRow()
    {
        QFETCH(int, rows);
        ProgramFixture f;
        f.addEntry(QStringLiteral("A"), 0);
        QFile log(QDir::current().filePath(QStringLiteral("ﾛｸﾞ.Csv")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        const QByteArray row = QStringLiteral("\"2026/03/01 09:00:00\",\"A\",\"001:05:09\",\"￥660\",\"\"\r\n").toUtf8();
        for (int i = 0; i < rows; ++i)
            log.write(row);
        log.close();
        frmMain &window = f.load().window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView *list = window.logList();
        QCOMPARE(list->model()->rowCount(), rows);
        verifyNewestRowShown(list);

        f.line.connect(QStringLiteral("A"), 0, 0, 1);
        f.tick();
        QCOMPARE(list->model()->rowCount(), rows + 1);
        QCOMPARE(list->model()->index(rows, 2).data().toString(), QStringLiteral("－"));
        verifyNewestRowShown(list);

        f.line.up = false;
        f.tick();
        // The drop completes the running row in place instead of adding another.
        QCOMPARE(list->model()->rowCount(), rows + 1);
        QVERIFY(list->model()->index(rows, 2).data().toString() != QStringLiteral("－"));
        verifyNewestRowShown(list);

        // Scrolled away by the user, the list comes back to the next new row.
        list->scrollToTop();
        f.line.connect(QStringLiteral("A"), 0, 0, 1);
        f.tick();
        verifyNewestRowShown(list);
    }

    void withoutLogFileTheLogCommandsAreDisabled()
    {
        ProgramFixture f;
        frmMain &window = f.load().window();
        // Without a log file the list is empty and both log commands stay disabled.
        QCOMPARE(window.logList()->model()->rowCount(), 0);
        QVERIFY(!window.logSaveAsAction()->isEnabled());
        QVERIFY(!window.logDeleteAction()->isEnabled());
    }

    void otherWindowsCommandsAreEnabledOnceLoaded()
    {
        ProgramFixture f;
        frmMain &window = f.load().window();
        for (const char *command : {"mnuExit", "mnuViewGraph", "mnuSetRate", "mnuAbout"})
            QVERIFY2(window.findChild<QAction *>(QLatin1String(command))->isEnabled(), command);
    }

    void aLongEntryNameIsElidedWithTheWholeNameAsTooltip()
    {
        // Wide full-width characters, too long for the label.
        const QString name = QStringLiteral(u"ＯＣＮ ダイヤルアップ 東京第二アクセスポイント");
        ProgramFixture f;
        f.addEntry(name, 0, 600, 100);
        frmMain &window = f.load().window();
        window.show();
        f.line.connect(name, 0, 1, 5);
        f.tick();
        const QLabel *label = window.label("ConnectName");
        QVERIFY(label->text().endsWith(u'…'));
        // The shown part, without the ellipsis, is a prefix of the name.
        QVERIFY(name.startsWith(label->text().chopped(1)));
        // Cut between whole characters, within the label.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
        QCOMPARE(label->toolTip(), name);

        f.line.up = false;
        f.tick();
        // Two ticks after the drop before the name and tooltip are expected to be empty.
        f.tick();
        QCOMPARE(label->text(), QString());
        QCOMPARE(label->toolTip(), QString());
    }

    // Every pixel in which two pictures differ lies in a cell repainted between them.
    void meterRepaintsEveryChangedCell_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Each picture to the next, wrapping the last back to 0, plus every picture above 1
        // straight back to rest.
        for (int picture = 0; picture < MeterPictureCount; ++picture) {
            const int next = (picture + 1) % MeterPictureCount;
            QTest::addRow("%d to %d", picture, next) << picture << next;
            if (picture > 1)
                QTest::addRow("%d to rest", picture) << picture << 0;
        }
    }

    void meterRepaintsEveryChangedCell()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const QImage before = MeterPicture(from, 1.0).toImage();
        const QImage after = MeterPicture(to, 1.0).toImage();
        const QRegion cells = MeterChangedCells(from, to);
        int changed = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                // Only pixels that differ between the two pictures need to lie in the repainted
                // cells.
                if (before.pixel(x, y) == after.pixel(x, y))
                    continue;
                ++changed;
                QVERIFY2(cells.contains(QPoint(x, y)), qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
        // Each pair must differ somewhere, so the check above is never empty; a picture to itself
        // needs no repaint.
        QVERIFY(changed > 0);
        QVERIFY(MeterChangedCells(to, to).isEmpty());
    }

    // Stepping through the pictures, the meter shows each whole, as drawn, after repainting
    // only the cells that changed.
    void meterShowsEachPictureWhole()
    {
        QWidget window;
        window.resize(100, 200);
        auto *meter = new MeterView(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // What the window holds on screen, not a fresh rendering of the whole widget.
        const auto onScreen = [&] {
            // A grab of the screen keeps stale pixels where a repaint missed a cell, which a fresh
            // render of the widget would hide.
            return window.screen()->grabWindow(window.winId(), meter->x(), meter->y(), meter->width(),
                                               meter->height()).toImage()
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        QTRY_COMPARE(onScreen(), meterSeen(*meter, 0));
        // Forward through 10 and back to 0, then the jumps 1→7→0 for pictures that are not
        // neighbours.
        for (int picture : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 7, 0}) {
            meter->setPicture(picture);
            QCOMPARE(meter->picture(), picture);
            QTRY_COMPARE(onScreen(), meterSeen(*meter, picture));
        }
    }

    void meterAndIconsAreDrawnAtTheScreensPixelRatio()
    {
        const QPixmap sharp = MeterPicture(5, 2.0);
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        // At ratio 2.0 the pixmap has twice the pixels of each side but the same
        // device-independent size as at 1.0.
        QCOMPARE(sharp.size(), QSize(2 * MeterPictureWidth, 2 * MeterPictureHeight));
        QCOMPARE(sharp.deviceIndependentSize().toSize(), MeterPicture(5, 1.0).size());
        const QPixmap icon = LogRowIcon(QStringLiteral("使用済")).pixmap(QSize(16, 16), 2.0);
        QCOMPARE(icon.size(), QSize(32, 32));
        // Drawn at that size, not blown up: the edge of the disc is a fine line.
        const QImage image = icon.toImage();
        const QImage blown = LogRowIcon(QStringLiteral("使用済")).pixmap(QSize(16, 16), 1.0).toImage()
                                 .scaled(32, 32);
        // A 1× icon scaled up to 32×32 must differ from the icon drawn at 2×.
        QVERIFY(image != blown);
    }

    void threeIconsDiffer()
    {
        const QImage none = iconImage(LogRowIcon(QStringLiteral("NULL")));
        const QImage used = iconImage(LogRowIcon(QStringLiteral("使用済")));
        const QImage inUse = iconImage(LogRowIcon(QStringLiteral("使用中")));
        // The three row states must be told apart pairwise.
        QVERIFY(none != used);
        QVERIFY(used != inUse);
        QVERIFY(none != inUse);
    }
};

// Creates a QApplication, which the widget tests need.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
