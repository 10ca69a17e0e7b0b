// Draws the usage window with sample entries and saves it as a PNG image: three entries, or
// up to ten, at the window's default size or at WIDTHxHEIGHT.
// Usage: kavelin-usage-screenshot OUTPUT.png [ENTRIES [WIDTHxHEIGHT]]

#include "usage_window.h"
#include "usage_window_opener.h"

#include <QApplication>
#include <QFont>
#include <QTextStream>

namespace {

struct Sample
{
    const char *name;
    int rateKind;
    int noHoliday;
    double monthlyFee;
    double fixedTelephone;
    std::array<double, 4> zoneSeconds;
    std::array<double, 4> zoneYen;
    double lastMonthSeconds;
    double lastMonthYen;
};

ConnectionTable SampleTable(int entries)
{
    const std::array<Sample, SlotCount> samples { {
        { "ASAHIネット", 1, 0, 1800, 1000, { 16200, 26460, 9300, 21600 }, { 1215, 1764, 310, 1440 }, 70320, 6120 },
        { "So-net", 3, 1, 0, 0, { 5400, 12600, 33780, 0 }, { 540, 1260, 1126, 0 }, 48600, 3240 },
        { "DION", 2, 0, 0, 0, { 2700, 4500, 0, 3600 }, { 450, 750, 0, 600 }, 9000, 1500 },
        { "OCN ダイヤルアップ", 0, 0, 2000, 0, { 36000, 18000, 7200, 14400 }, { 0, 0, 0, 0 }, 91800, 2000 },
        { "BIGLOBE", 1, 0, 1950, 0, { 3600, 7200, 1800, 0 }, { 360, 720, 120, 0 }, 12600, 2640 },
        { "@nifty", 3, 0, 0, 800, { 9000, 4200, 0, 5400 }, { 900, 420, 0, 540 }, 30000, 3100 },
        { "ぷららネット", 2, 0, 0, 0, { 1200, 600, 300, 0 }, { 200, 100, 50, 0 }, 4800, 800 },
        { "ODN", 0, 0, 1500, 0, { 20000, 9000, 4000, 8000 }, { 0, 0, 0, 0 }, 36000, 1500 },
        { "DTI", 1, 1, 1800, 600, { 7000, 3000, 12000, 0 }, { 700, 300, 400, 0 }, 25000, 3800 },
        { "hi-ho", 3, 0, 0, 0, { 600, 1800, 3600, 7200 }, { 60, 180, 120, 480 }, 15000, 1200 },
    } };
    ConnectionTable table;
    for (int slot = 0; slot < entries; ++slot) {
        const Sample &sample = samples[slot];
        ConnectionRecord &record = table.slots[slot];
        record.EntryName = QString::fromUtf8(sample.name);
        record.RateSettingFlag = true;
        record.RateKind = sample.rateKind;
        record.TelephoneMoneyNoHoliday = sample.noHoliday;
        record.StaticRateMonthMoney = sample.monthlyFee;
        record.TelephoneFixAmountMoney = sample.fixedTelephone;
        for (int zone = FirstZone; zone <= LastZone; ++zone) {
            record.TotalTimeZoneTime[zone] = sample.zoneSeconds[zone - 1];
            record.TotalTimeZoneMoney[zone] = sample.zoneYen[zone - 1];
            record.TotalTime += sample.zoneSeconds[zone - 1];
            record.TotalMoney += sample.zoneYen[zone - 1];
        }
        record.TotalMoney += sample.monthlyFee + sample.fixedTelephone;
        record.TotalBeforeMonthTime = sample.lastMonthSeconds;
        record.TotalBeforeMonthMoney = sample.lastMonthYen;
    }
    table.EntryCount = entries;
    return table;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int entries = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    const QList<QByteArray> size = argc > 3 ? QByteArray(argv[3]).split('x') : QList<QByteArray> {};
    if (argc < 2 || argc > 4 || entries < 1 || entries > SlotCount || (argc > 3 && size.size() != 2)) {
        QTextStream(stderr) << "usage: kavelin-usage-screenshot OUTPUT.png [ENTRIES [WIDTHxHEIGHT]]\n";
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));

    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 700, 600);
    UsageWindowOpener opener(&mainWindow);
    opener.ShowUsageWindow(SampleTable(entries), QDate::currentDate());
    QApplication::processEvents();
    if (opener.window() && size.size() == 2) {
        opener.window()->resize(size[0].toInt(), size[1].toInt());
        QApplication::processEvents();
    }
    if (!opener.window() || !opener.window()->grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        QTextStream(stderr) << "kavelin-usage-screenshot: could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
