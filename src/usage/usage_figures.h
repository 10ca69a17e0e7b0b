#pragma once

#include "connection_record.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// One column of a report-style list: header text, alignment, width in 1/1440 inch.
struct ListColumn
{
    QString header;
    Qt::Alignment alignment;
    int widthTwips = 0;
    // A long text here may be cut with "…" to keep the list within the screen; its
    // tooltip shows it whole.
    bool elides = false;
};

// What the usage window shows for one entry in use.
struct EntryUsage
{
    QString letter;
    double monthMinutes = 0;
    double lastMonthMinutes = 0;
    double monthThousandYen = 0;
    double lastMonthThousandYen = 0;
    QStringList timeListCells; // a row of ListView1
    QStringList zoneListCells; // a row of ListView2
};

// What one entry's chart window shows: its caption and per zone 1..4 (index 0 unused)
// the month's minutes and thousands of yen.
struct ZoneChartFigures
{
    QString caption;
    ZoneValues minutes {};
    ZoneValues thousandYen {};
};

// "A" for slot 0 up to "J" for slot 9.
QString EntryLetter(int slot);
QString RateKindLabel(int rateKind);

const QList<ListColumn> &TimeListColumns();
const QList<ListColumn> &ZoneListColumns();

// One item per slot 0 .. EntryCount - 1, in slot order, from the committed fields; the
// month-end estimate is taken on the day today.
QList<EntryUsage> UsageFigures(const ConnectionTable &table, const QDate &today);
ZoneChartFigures ZoneChartFiguresFor(const ConnectionRecord &record);
