/*
 * Turns each slot's committed record into what the usage windows show: the entry letter, this and
 * last month's minutes and thousand yen for the charts, and the rows of the time list and the zone
 * list. The cells of each row follow the order of the columns that TimeListColumns and
 * ZoneListColumns return, and both open with the two entry columns. A new cell therefore needs a
 * matching column. The figures come from TotalTime and TotalMoney, not from the running copies.
 */
#include "usage_figures.h"

#include "month_end_estimate.h"
#include "text_forms.h"

#include <cmath>

namespace {

const QString NotApplicable = QStringLiteral("-");

// Stored times are whole seconds; a fraction that crept in is rounded away first.
qint64 WholeSeconds(double seconds)
{
    // llround rounds halves away from zero, so 59.5 s becomes 60.
    return std::llround(seconds);
}

double Minutes(double seconds)
{
    // 89.6 s rounds to 90 s, which is 1.5 minutes.
    return WholeSeconds(seconds) / 60.0;
}

double ThousandYen(double yen)
{
    // 2500 yen becomes 2.5.
    return yen / 1000.0;
}

QString Duration(double seconds)
{
    return FormatDuration(WholeSeconds(seconds));
}

QStringList TimeListCells(int slot, const ConnectionRecord &record, const QDate &today)
{
    // Ten cells, one per column of TimeListColumns. A fee that the record's flags do not call for
    // shows "-". The estimate uses the committed month money.
    return {
        EntryLetter(slot),
        record.EntryName,
        RateKindLabel(record.RateKind),
        record.HasMonthlyFee() ? FormatYen(record.StaticRateMonthMoney) : NotApplicable,
        record.TelephoneSeparate() ? FormatYen(record.TelephoneFixAmountMoney) : NotApplicable,
        Duration(record.TotalTime),
        FormatYen(record.TotalMoney),
        Duration(record.TotalBeforeMonthTime),
        FormatYen(record.TotalBeforeMonthMoney),
        FormatYen(MonthEndEstimate(record, record.TotalMoney, today)),
    };
}

QStringList ZoneListCells(int slot, const ConnectionRecord &record)
{
    QStringList cells { EntryLetter(slot), record.EntryName };
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        const bool holidayShown = record.TelephoneSeparate() && record.TelephoneMoneyNoHoliday != 1;
        // Two cells per zone, ten in all like ZoneListColumns. The holiday zone shows "-" twice
        // unless telephone charges are separate and TelephoneMoneyNoHoliday is not 1.
        if (zone == LastZone && !holidayShown) {
            cells << NotApplicable << NotApplicable;
        } else {
            cells << Duration(record.TotalTimeZoneTime[zone]) << FormatYen(record.TotalTimeZoneMoney[zone]);
        }
    }
    return cells;
}

} // namespace

QString EntryLetter(int slot)
{
    // Slot 0 is "A" and slot 2 is "C".
    return QString(QChar(u'A' + slot));
}

QString RateKindLabel(int rateKind)
{
    switch (rateKind) {
    case 1:
        return QStringLiteral("従量制(電話料金別)");
    case 2:
        return QStringLiteral("非従量(電話料金込)");
    case 3:
        return QStringLiteral("非従量(電話料金別)");
    // Any other kind, including 0 and unknown stored values, gets this label.
    default:
        return QStringLiteral("従量制(電話料金込)");
    }
}

namespace {

// Both lists open with the entry letter and the entry name.
QList<ListColumn> EntryColumnsThen(const QList<ListColumn> &figureColumns)
{
    // The entry letter column has no title.
    return QList<ListColumn> {
        { QString(), Qt::AlignLeft, 250 },
        { QStringLiteral("接続先"), Qt::AlignLeft, 2000, true },
    } + figureColumns;
}

} // namespace

const QList<ListColumn> &TimeListColumns()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<ListColumn> columns = EntryColumnsThen({
        { QStringLiteral("  　　　料金種別"), Qt::AlignLeft, 1800 },
        { QStringLiteral("　従量料金"), Qt::AlignRight, 1150 },
        { QStringLiteral("　定額料金"), Qt::AlignRight, 1150 },
        { QStringLiteral("今月接続時間"), Qt::AlignHCenter, 1400 },
        { QStringLiteral("今月使用料金"), Qt::AlignRight, 1300 },
        { QStringLiteral("前月接続時間"), Qt::AlignLeft, 1400 },
        { QStringLiteral("前月接続料金"), Qt::AlignRight, 1300 },
        { QStringLiteral("月末予測"), Qt::AlignRight, 1300 },
    });
    return columns;
}

const QList<ListColumn> &ZoneListColumns()
{
    static const QList<ListColumn> columns = EntryColumnsThen({
        { QStringLiteral("時間(8-19)"), Qt::AlignHCenter, 1200 },
        { QStringLiteral(" 料金(8-19)　"), Qt::AlignRight, 1200 },
        { QStringLiteral("時間(19-23)"), Qt::AlignHCenter, 1200 },
        { QStringLiteral("料金(19-23)"), Qt::AlignRight, 1200 },
        { QStringLiteral("時間(23-8)"), Qt::AlignHCenter, 1200 },
        { QStringLiteral(" 料金(23-8)　"), Qt::AlignRight, 1200 },
        { QStringLiteral("時間(土日祝日)"), Qt::AlignHCenter, 1400 },
        { QStringLiteral("料金(土日祝日)"), Qt::AlignRight, 1400 },
    });
    return columns;
}

QList<EntryUsage> UsageFigures(const ConnectionTable &table, const QDate &today)
{
    QList<EntryUsage> figures;
    // One entry per slot in use, in slot order.
    for (int slot = 0; slot < table.SlotsInUse(); ++slot) {
        const ConnectionRecord &record = table.slots[slot];
        figures.append({
            EntryLetter(slot),
            Minutes(record.TotalTime),
            Minutes(record.TotalBeforeMonthTime),
            ThousandYen(record.TotalMoney),
            ThousandYen(record.TotalBeforeMonthMoney),
            TimeListCells(slot, record, today),
            ZoneListCells(slot, record),
        });
    }
    return figures;
}

ZoneChartFigures ZoneChartFiguresFor(const ConnectionRecord &record)
{
    ZoneChartFigures figures;
    figures.caption = record.EntryName;
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        // The values of an unused zone are left as ZoneChartFigures starts them.
        if (!record.UsesZone(zone))
            continue;
        figures.minutes[zone] = Minutes(record.TotalTimeZoneTime[zone]);
        figures.thousandYen[zone] = ThousandYen(record.TotalTimeZoneMoney[zone]);
    }
    return figures;
}
