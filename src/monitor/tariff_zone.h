#pragma once

#include <QDate>
#include <QTime>

struct ConnectionRecord;

// Tariff zones as the stored per-zone fields and the monitor number them.
constexpr int DayZone = 1;
constexpr int EveningZone = 2;
constexpr int NightZone = 3;
constexpr int HolidayZone = 4;

// Zone 1, 2 or 3 by the time of day, compared in whole seconds.
int ClockZone(const QTime &timeOfDay);

// The zone to book on `date`: HolidayZone when the slot's tariff charges the telephone
// separately with a weekend and holiday rate and the date is a holiday, otherwise `zone`.
int ApplyHolidayZone(const ConnectionRecord &slot, const QDate &date, int zone);
