#pragma once

#include "connection_record.h"
#include "month_fixed_fees.h"

#include <QDate>

// This month's charge projected to the month's end: what was used so far (bookedMoney less the
// fixed fees already in it), averaged over the days begun this month (today counts) and carried
// to the month's last day, plus the month's fixed fees, booked or not.
double MonthEndEstimate(const ConnectionRecord &record, double bookedMoney, const QDate &today);

// The estimate summed over slots 0 .. EntryCount - 1, from their running totals (with the
// connection in progress) or their committed ones.
double MonthEndEstimateOfAll(const ConnectionTable &table, const QDate &today, bool running = false);
