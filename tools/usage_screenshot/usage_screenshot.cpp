// Draws the usage window with sample entries and saves it as a PNG image: three entries, or
// up to ten, at the window's default size or at WIDTHxHEIGHT.
// Usage: kavelin-usage-screenshot OUTPUT.png [ENTRIES [WIDTHxHEIGHT]]

#include "sample_table.h"
#include "usage_window.h"
#include "usage_window_opener.h"

#include <QApplication>
#include <QFont>
#include <QTextStream>

namespace {

ConnectionTable ProviderTable(int entries)
{
    // Name, charge type, no holiday rate, monthly fee, flat telephone fee, this month's
    // seconds and yen per zone, last month's seconds and yen.
    const std::array<SampleEntry, SlotCount> samples { {
        { "ASAHIネット", 1, false, 1800, 1000, 0, 0, { 16200, 26460, 9300, 21600 }, { 1215, 1764, 310, 1440 }, 70320, 6120 },
        { "So-net", 3, true, 0, 0, 0, 0, { 5400, 12600, 33780, 0 }, { 540, 1260, 1126, 0 }, 48600, 3240 },
        { "DION", 2, false, 0, 0, 0, 0, { 2700, 4500, 0, 3600 }, { 450, 750, 0, 600 }, 9000, 1500 },
        { "OCN ダイヤルアップ", 0, false, 2000, 0, 0, 0, { 36000, 18000, 7200, 14400 }, { 0, 0, 0, 0 }, 91800, 2000 },
        { "BIGLOBE", 1, false, 1950, 0, 0, 0, { 3600, 7200, 1800, 0 }, { 360, 720, 120, 0 }, 12600, 2640 },
        { "@nifty", 3, false, 0, 800, 0, 0, { 9000, 4200, 0, 5400 }, { 900, 420, 0, 540 }, 30000, 3100 },
        { "ぷららネット", 2, false, 0, 0, 0, 0, { 1200, 600, 300, 0 }, { 200, 100, 50, 0 }, 4800, 800 },
        { "ODN", 0, false, 1500, 0, 0, 0, { 20000, 9000, 4000, 8000 }, { 0, 0, 0, 0 }, 36000, 1500 },
        { "DTI", 1, true, 1800, 600, 0, 0, { 7000, 3000, 12000, 0 }, { 700, 300, 400, 0 }, 25000, 3800 },
        { "hi-ho", 3, false, 0, 0, 0, 0, { 600, 1800, 3600, 7200 }, { 60, 180, 120, 480 }, 15000, 1200 },
    } };
    return SampleTable(entries, [&samples](int slot) {
        // The month's totals are its zones' and, for money, its fixed fees.
        SampleEntry entry = samples[slot];
        entry.monthYen = entry.monthlyFee + entry.flatTelephoneFee;
        for (int zone = 0; zone < 4; ++zone) {
            entry.monthSeconds += entry.zoneSeconds[zone];
            entry.monthYen += entry.zoneYen[zone];
        }
        return entry;
    });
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
    opener.ShowUsageWindow(ProviderTable(entries), QDate::currentDate());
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
