#include "holidays.h"

#include <array>

namespace {

constexpr int NoLastYear = 9999;

// A holiday on a fixed day of the month, in force from firstYear to lastYear.
struct FixedDay
{
    int month;
    int day;
    int firstYear;
    int lastYear;
    bool movedForOlympics;
};

// A holiday on the nth Monday of the month (the Monday moves of 2000 and 2003).
struct NthMonday
{
    int month;
    int nth;
    int firstYear;
    bool movedForOlympics;
};

constexpr std::array fixedDays {
    FixedDay {1, 1, 1949, NoLastYear, false},   // New Year's Day
    FixedDay {1, 15, 1949, 1999, false},        // Coming of Age Day
    FixedDay {2, 11, 1967, NoLastYear, false},  // National Foundation Day
    FixedDay {2, 23, 2020, NoLastYear, false},  // Emperor's Birthday (Reiwa)
    FixedDay {4, 29, 1949, NoLastYear, false},  // Emperor's Birthday, Greenery Day, Showa Day
    FixedDay {5, 3, 1949, NoLastYear, false},   // Constitution Day
    FixedDay {5, 4, 2007, NoLastYear, false},   // Greenery Day
    FixedDay {5, 5, 1949, NoLastYear, false},   // Children's Day
    FixedDay {7, 20, 1996, 2002, false},        // Marine Day
    FixedDay {8, 11, 2016, NoLastYear, true},   // Mountain Day
    FixedDay {9, 15, 1966, 2002, false},        // Respect for the Aged Day
    FixedDay {10, 10, 1966, 1999, false},       // Health-Sports Day
    FixedDay {11, 3, 1948, NoLastYear, false},  // Culture Day
    FixedDay {11, 23, 1948, NoLastYear, false}, // Labour Thanksgiving Day
    FixedDay {12, 23, 1989, 2018, false},       // Emperor's Birthday (Heisei)
};

constexpr std::array nthMondays {
    NthMonday {1, 2, 2000, false}, // Coming of Age Day
    NthMonday {7, 3, 2003, true},  // Marine Day
    NthMonday {9, 3, 2003, false}, // Respect for the Aged Day
    NthMonday {10, 2, 2000, true}, // Health-Sports Day, Sports Day from 2020
};

// Days of state set by their own laws, and the days the 2020 and 2021 Olympics moved to.
constexpr std::array<std::array<int, 3>, 12> oneOffDays {{
    {1959, 4, 10},  // wedding of the Crown Prince
    {1989, 2, 24},  // state funeral of the Showa Emperor
    {1990, 11, 12}, // enthronement ceremony
    {1993, 6, 9},   // wedding of the Crown Prince
    {2019, 5, 1},   // accession of the Emperor
    {2019, 10, 22}, // enthronement ceremony
    {2020, 7, 23},  // Marine Day
    {2020, 7, 24},  // Sports Day
    {2020, 8, 10},  // Mountain Day
    {2021, 7, 22},  // Marine Day
    {2021, 7, 23},  // Sports Day
    {2021, 8, 8},   // Mountain Day
}};

const QDate actInForce(1948, 7, 20);
const QDate substitutesInForce(1973, 4, 12);
const QDate substituteToNextFreeDay(2007, 1, 1);
const QDate citizensHolidaysInForce(1985, 12, 27);

bool IsOlympicYear(int year)
{
    return year == 2020 || year == 2021;
}

// The standard equinox formula: day of March (vernal) or September (autumnal).
// Integer divisions truncate toward zero, as the formula is defined.
int EquinoxDay(int year, double base1900, double base1980)
{
    const bool early = year < 1980;
    const double base = early ? base1900 : base1980;
    const int leapShift = early ? (year - 1983) / 4 : (year - 1980) / 4;
    return static_cast<int>(base + 0.242194 * (year - 1980) - leapShift);
}

bool IsNthMonday(const QDate &date, int nth)
{
    return date.dayOfWeek() == Qt::Monday && (date.day() - 1) / 7 + 1 == nth;
}

// A holiday named by the law or by a law of its own (not a substitute or citizens' holiday).
bool IsNamedHoliday(const QDate &date)
{
    if (!date.isValid() || date < actInForce)
        return false;
    const int year = date.year();
    const int month = date.month();
    const int day = date.day();
    for (const FixedDay &rule : fixedDays) {
        if (rule.month == month && rule.day == day && rule.firstYear <= year
            && year <= rule.lastYear && !(rule.movedForOlympics && IsOlympicYear(year)))
            return true;
    }
    for (const NthMonday &rule : nthMondays) {
        if (rule.month == month && rule.firstYear <= year && IsNthMonday(date, rule.nth)
            && !(rule.movedForOlympics && IsOlympicYear(year)))
            return true;
    }
    for (const auto &oneOff : oneOffDays) {
        if (oneOff[0] == year && oneOff[1] == month && oneOff[2] == day)
            return true;
    }
    if (month == 3 && year >= 1949 && day == EquinoxDay(year, 20.8357, 20.8431))
        return true;
    if (month == 9 && day == EquinoxDay(year, 23.2588, 23.2488))
        return true;
    return false;
}

bool IsSundayHoliday(const QDate &date)
{
    return date.dayOfWeek() == Qt::Sunday && IsNamedHoliday(date);
}

// A holiday on a Sunday moves to the next day (from 12 April 1973), and from 2007 to the
// first following day that is not itself a named holiday.
bool IsSubstituteHoliday(const QDate &date)
{
    if (IsNamedHoliday(date))
        return false;
    const QDate dayBefore = date.addDays(-1);
    if (dayBefore < substitutesInForce)
        return false;
    if (dayBefore < substituteToNextFreeDay)
        return IsSundayHoliday(dayBefore);
    for (QDate d = dayBefore; IsNamedHoliday(d); d = d.addDays(-1)) {
        if (d.dayOfWeek() == Qt::Sunday)
            return d >= substituteToNextFreeDay;
    }
    return false;
}

// A weekday other than Sunday between two named holidays is a holiday (from the end of 1985).
bool IsCitizensHoliday(const QDate &date)
{
    return date >= citizensHolidaysInForce && date.dayOfWeek() != Qt::Sunday
        && !IsNamedHoliday(date) && !IsSubstituteHoliday(date)
        && IsNamedHoliday(date.addDays(-1)) && IsNamedHoliday(date.addDays(1));
}

} // namespace

bool IsNationalHoliday(const QDate &date)
{
    return IsNamedHoliday(date) || IsSubstituteHoliday(date) || IsCitizensHoliday(date);
}

bool IsHoliday(const QDate &date)
{
    if (!date.isValid())
        return false;
    const int weekday = date.dayOfWeek();
    const bool newYearDays = date.month() == 1 && date.day() <= 3;
    return weekday == Qt::Saturday || weekday == Qt::Sunday || newYearDays
        || IsNationalHoliday(date);
}
