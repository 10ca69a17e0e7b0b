// Draws the usage window with three sample entries and saves it as a PNG image.
// Usage: kavelin-usage-screenshot OUTPUT.png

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

ConnectionTable SampleTable()
{
    const std::array<Sample, 3> samples { {
        { "ASAHIネット", 1, 0, 1800, 1000, { 16200, 26460, 9300, 21600 }, { 1215, 1764, 310, 1440 }, 70320, 6120 },
        { "So-net", 3, 1, 0, 0, { 5400, 12600, 33780, 0 }, { 540, 1260, 1126, 0 }, 48600, 3240 },
        { "DION", 2, 0, 0, 0, { 2700, 4500, 0, 3600 }, { 450, 750, 0, 600 }, 9000, 1500 },
    } };
    ConnectionTable table;
    for (int slot = 0; slot < int(samples.size()); ++slot) {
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
    table.EntryCount = int(samples.size());
    return table;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: kavelin-usage-screenshot OUTPUT.png\n";
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));

    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 700, 600);
    UsageWindowOpener opener(&mainWindow);
    opener.ShowUsageWindow(SampleTable());
    QApplication::processEvents();
    if (!opener.window() || !opener.window()->grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        QTextStream(stderr) << "kavelin-usage-screenshot: could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
