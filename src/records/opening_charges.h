#pragma once

#include "connection_record.h"

#include <QDateTime>

class ConnectionLog;

// Adds the month separator row (five empty values, "NULL" icon) to the list and the file,
// unless this run of bookings has already added it; sets separatorWritten.
void AddMonthSeparator(ConnectionLog &log, bool &separatorWritten);

// Adds the rows of an entry's opening charges of a month to the list and the file, each
// stamped with `time`, by its RateKind: 0 the monthly fee "従量料金"; 1 that, the flat
// telephone fee "定額料金" when above 0, and a "固定料金" row per zone with a fixed charge;
// 3 the same without the monthly fee; 2 and any other kind no row. Books no money.
void AddOpeningChargeRows(ConnectionLog &log, const ConnectionRecord &record,
                          const QDateTime &time);
