// Draws the main window during a connection of an entry with a long name and saves it as a
// PNG image. Usage: kavelin-main-window-screenshot OUTPUT.png

#include "connection_log.h"
#include "main_window.h"
#include "monitor_state.h"
#include "status_model.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Full-width and Japanese characters make this name wide; the same name is used in the log rows,
// the first slot and the connected state.
const QString LongName = QStringLiteral(u"ＯＣＮ ダイヤルアップ 東京第二アクセスポイント（ISDN 64k）");

void FillLog(ConnectionLog &log)
{
    log.AddLogRow(true, false, {}, {}, {}, {}, {});
    log.AddUsedRow(QStringLiteral("2026/12/01 00:00:00"), LongName, QStringLiteral("000:00:00"),
                   QStringLiteral(u"￥2,000"), QStringLiteral(u"従量料金"));
    log.AddUsedRow(QStringLiteral("2026/12/03 21:14:08"), LongName, QStringLiteral("001:12:40"),
                   QStringLiteral(u"￥436"), QString());
    log.AddUsedRow(QStringLiteral("2026/12/07 09:02:51"), QStringLiteral("So-net"),
                   QStringLiteral("000:25:03"), QStringLiteral(u"￥150"), QString());
    log.AddInUseRow(QStringLiteral("2026/12/13 20:41:15"), LongName, QString(), QString(),
                    QString());
}

void ShowConnection(StatusModel &status)
{
    // Two slots are filled, matching EntryCount. Running totals are the stored totals plus the
    // current connection: 4360 + 1509 seconds, where 1509 is the segment set below, and 2436 + 90
    // yen, where 90 is the charge passed to ShowChargeFigures.
    ConnectionTable table;
    table.EntryCount = 2;
    ConnectionRecord &record = table.slots[0];
    record.EntryName = LongName;
    record.TotalTime = 4360;
    record.RunningTotalTime = 4360 + 1509;
    record.TotalMoney = 2436;
    record.RunningTotalMoney = 2436 + 90;
    record.TotalBeforeMonthTime = 73815;
    record.TotalBeforeMonthMoney = 6120;
    ConnectionRecord &other = table.slots[1];
    other.EntryName = QStringLiteral("So-net");
    other.TotalTime = other.RunningTotalTime = 1503;
    other.TotalMoney = other.RunningTotalMoney = 150;
    other.TotalBeforeMonthTime = 9000;
    other.TotalBeforeMonthMoney = 1500;

    MonitorState state;
    state.Connected = true;
    state.ConnectedEntryName = LongName;
    state.SegmentSeconds = 1509;
    ShowSegmentAsElapsed(state);
    status.EnableFigureFrames(true);
    status.ShowChargeFigures(90, record.RunningTotalMoney);
    status.ShowConnectionFigures(state, record);
    status.ShowAllEntryTotals(table, state.SegmentSeconds, true);
    status.SetStatusText(QStringLiteral(u"接続中"));
    for (int step = 0; step < 7; ++step)
        status.AdvanceMeter();
}

} // namespace

int main(int argc, char *argv[])
{
    // QApplication is created before argc is checked because it takes its own options out of argc
    // and argv.
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: kavelin-main-window-screenshot OUTPUT.png\n";
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    // The log's files go into a temporary folder that is removed when main returns.
    const QTemporaryDir folder;
    ConnectionLog log(folder.path());
    FillLog(log);
    StatusModel status;
    ShowConnection(status);

    frmMain window;
    window.bindLog(*log.model());
    window.bindStatus(status);
    window.show();
    // Pending events are handled once, so the shown window is laid out and painted before grab
    // copies it.
    QApplication::processEvents();
    // The exit code is 2 for wrong usage and 1 when the image cannot be saved.
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        QTextStream(stderr) << "kavelin-main-window-screenshot: could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
