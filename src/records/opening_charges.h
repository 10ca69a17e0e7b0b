#pragma once

#include "connection_record.h"

#include <QDateTime>

class ConnectionLog;

// Adds the month separator row (five empty values, "NULL" icon) to the list and, with toFile,
// the file, unless this run of bookings has already added it; sets separatorWritten.
void AddMonthSeparator(ConnectionLog &log, bool &separatorWritten, bool toFile = true);

// Adds a row to the list and, with toFile, the file for each of the entry's monthly fixed
// fees (MonthFixedFeeList), each stamped with `time`: the monthly fee "従量料金", the flat
// telephone fee "定額料金" and a "固定料金" row per fixed zone charge. Books no money.
void AddOpeningChargeRows(ConnectionLog &log, const ConnectionRecord &record,
                          const QDateTime &time, bool toFile = true);
