// Writes a picture of the tariff dialog for each rate kind: tariff_dialog_kind<N>.png in the
// folder given as the first argument. Run offscreen.
#include "connection_log.h"
#include "fake_clock.h"
#include "fake_prompts.h"
#include "memory_settings_store.h"
#include "set_rate_dialog.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

void fillEntry(ConnectionRecord &r, int kind)
{
    r.RateSettingFlag = true;
    r.RateKind = kind;
    r.StaticRateMonthMoney = 2000;
    r.StaticRateHour = 20;
    r.StaticOverKind = 1;
    r.StaticRateOverMoney = 10;
    r.NoStaticKind = 1;
    r.NoStaticRateMoney = 5;
    r.TelephoneFixAmountMoney = 800;
    r.TelephoneKind = {0, 0, 0, 0, 1};
    r.TelephoneKindUnit = {0, 3, 3, 4, 45};
    r.TelephoneMoney = {0, 10, 10, 0.5, 10};
    r.TelephoneMoneyFix = {0, 0, 0, 1, 0};
    r.TotalTime = r.RunningTotalTime = 25 * 3600 + 30 * 60;
    r.TotalTimeZoneTime = r.RunningZoneTime = {0, 15 * 3600, 6 * 3600, 3 * 3600, 1 * 3600 + 1800};
    r.StaticTimeZoneOverTime = r.RunningZoneOverTime = {0, 0, 2 * 3600, 3 * 3600, 1800};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir scratch;
    for (int kind = 0; kind < 4; ++kind) {
        ConnectionTable table;
        table.EntryCount = 2;
        table.slots[0].EntryName = QStringLiteral(u"ぷららネット");
        table.slots[1].EntryName = QStringLiteral("ISP-B");
        fillEntry(table.slots[0], kind);
        MemorySettingsStore store;
        ConnectionLog log(scratch.path());
        FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        FakePrompts prompts;
        TariffDialogModel model(table, store, log, clock);
        frmSetRate dialog(model, prompts);
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(QDir(folder).filePath(QStringLiteral("tariff_dialog_kind%1.png").arg(kind)));
    }
    return 0;
}
