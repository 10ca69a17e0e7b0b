#pragma once

#include <QDate>

// Japan's public holidays under the Act on National Holidays (1948) and its amendments,
// including substitute holidays, citizens' holidays and the one-off days of state.
// Equinox days follow the standard formula, which matches the announced days to 2099.
bool IsNationalHoliday(const QDate &date);

// The days the telephone companies charge at their holiday rate: Saturdays, Sundays, their
// New Year days 1 to 3 January, and the national holidays.
bool IsHoliday(const QDate &date);
