/*
 * Picks the tariff zone of a moment by its time of day, replaced with the holiday zone where the
 * slot's tariff and the date call for it.
 */
#include "tariff_zone.h"

#include "connection_record.h"
#include "holidays.h"

int ClockZone(const QTime &timeOfDay)
{
    // Milliseconds are dropped, so 18:59:59.5 stays in the day zone.
    const QTime t(timeOfDay.hour(), timeOfDay.minute(), timeOfDay.second());
    if (QTime(8, 0, 0) <= t && t <= QTime(18, 59, 59))
        return DayZone;
    if (QTime(19, 0, 0) <= t && t <= QTime(22, 59, 59))
        return EveningZone;
    return NightZone;
}

int ApplyHolidayZone(const ConnectionRecord &slot, const QDate &date, int zone)
{
    const bool telephoneSeparate = slot.TelephoneSeparate();
    if (telephoneSeparate && slot.TelephoneMoneyNoHoliday == 0 && IsHoliday(date))
        return HolidayZone;
    return zone;
}
