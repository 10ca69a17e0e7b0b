/*
 * Tests IsNationalHoliday and IsHoliday with Qt Test's data-driven slots. Each *_data slot
 * declares typed columns and named rows, and Qt Test then calls the matching slot once per row,
 * where QFETCH reads that row's values by column name and type. knownDays checks single dates
 * against both predicates, and wholeYears compares every national holiday of a year, gathered by
 * the local NationalHolidaysOf helper. weekends and newYearDays cover the extra days that only
 * IsHoliday adds. Together the slots expect IsHoliday to be true for national holidays, Saturdays,
 * Sundays and 1 to 3 January, and false for an invalid date.
 */
#include "holidays.h"

#include <QTest>

namespace {

// The national holidays of `year`, as "M/D" texts in date order.
QStringList NationalHolidaysOf(int year)
{
    QStringList days;
    // Walks day by day from 1 January until addDays(1) crosses into the next year, so 365 or 366
    // dates are tested and the list comes out in date order. A date such as 2019-05-01 becomes
    // "5/1", with no zero padding, to match the wholeYears strings.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
        if (IsNationalHoliday(d))
            days << QStringLiteral("%1/%2").arg(d.month()).arg(d.day());
    }
    return days;
}

} // namespace

// Qt Test finds the private slots through the moc metadata and runs them in declaration order. A
// slot named X_data supplies the rows for the slot X.
class TestHolidays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void knownDays_data()
    {
        // These column names and types must match the QFETCH calls in knownDays, or the fetch
        // fails at run time.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("national");

        // Fixed days of the 1948 law, and days it never made holidays.
        QTest::newRow("1955-01-01 New Year's Day") << QDate(1955, 1, 1) << true;
        // 2 and 3 January must be false here because they are not national holidays. knownDays
        // expects them as holidays only through IsHoliday's separate New Year rule.
        QTest::newRow("1999-01-02 is no national holiday") << QDate(1999, 1, 2) << false;
        QTest::newRow("2002-01-03 is no national holiday") << QDate(2002, 1, 3) << false;
        QTest::newRow("1955-01-15 Coming of Age Day") << QDate(1955, 1, 15) << true;
        QTest::newRow("1999-01-15 Coming of Age Day, a Friday") << QDate(1999, 1, 15) << true;
        QTest::newRow("1955-11-03 Culture Day") << QDate(1955, 11, 3) << true;
        QTest::newRow("1955-11-23 Labour Thanksgiving Day") << QDate(1955, 11, 23) << true;
        QTest::newRow("1966-02-11 before National Foundation Day") << QDate(1966, 2, 11) << false;
        QTest::newRow("1967-02-11 first National Foundation Day") << QDate(1967, 2, 11) << true;
        QTest::newRow("1965-09-15 before Respect for the Aged Day") << QDate(1965, 9, 15) << false;
        QTest::newRow("1966-09-15 first Respect for the Aged Day") << QDate(1966, 9, 15) << true;
        QTest::newRow("1966-10-10 first Health-Sports Day") << QDate(1966, 10, 10) << true;
        QTest::newRow("1997-06-09 no wedding holiday outside 1993") << QDate(1997, 6, 9) << false;

        // One-off days of state.
        QTest::newRow("1959-04-10 Crown Prince's wedding") << QDate(1959, 4, 10) << true;
        // Each one-off day is paired with the same date in another year, so a rule that keyed on
        // month and day alone would fail a row.
        QTest::newRow("1960-04-10 no wedding holiday") << QDate(1960, 4, 10) << false;
        QTest::newRow("1989-02-24 Showa state funeral") << QDate(1989, 2, 24) << true;
        QTest::newRow("1990-11-12 enthronement ceremony") << QDate(1990, 11, 12) << true;
        QTest::newRow("1993-06-09 Crown Prince's wedding") << QDate(1993, 6, 9) << true;
        QTest::newRow("2019-10-22 enthronement ceremony") << QDate(2019, 10, 22) << true;

        // Emperor's Birthday through three reigns; 29 April stays a holiday under other names.
        QTest::newRow("1988-04-29 Emperor's Birthday") << QDate(1988, 4, 29) << true;
        QTest::newRow("1989-04-29 Greenery Day") << QDate(1989, 4, 29) << true;
        QTest::newRow("1988-12-23 is no holiday") << QDate(1988, 12, 23) << false;
        QTest::newRow("1989-12-23 Emperor's Birthday") << QDate(1989, 12, 23) << true;
        QTest::newRow("2018-12-23 Emperor's Birthday (Sunday)") << QDate(2018, 12, 23) << true;
        QTest::newRow("2018-12-24 its substitute") << QDate(2018, 12, 24) << true;
        // No Emperor's Birthday falls in 2019 at all. The rows around it pin the date to 23
        // December up to 2018 and to 23 February from 2020 on.
        QTest::newRow("2019-12-23 no Emperor's Birthday in 2019") << QDate(2019, 12, 23) << false;
        QTest::newRow("2019-02-23 is no holiday") << QDate(2019, 2, 23) << false;
        QTest::newRow("2020-02-23 Emperor's Birthday (Sunday)") << QDate(2020, 2, 23) << true;
        QTest::newRow("2020-02-24 its substitute") << QDate(2020, 2, 24) << true;
        QTest::newRow("2021-02-23 Emperor's Birthday") << QDate(2021, 2, 23) << true;
        QTest::newRow("2006-04-29 Greenery Day") << QDate(2006, 4, 29) << true;
        QTest::newRow("2007-04-29 first Showa Day (Sunday)") << QDate(2007, 4, 29) << true;
        QTest::newRow("2007-04-30 its substitute") << QDate(2007, 4, 30) << true;
        QTest::newRow("2001-04-21 is no holiday") << QDate(2001, 4, 21) << false;

        // Monday moves of 2000 and 2003.
        QTest::newRow("2000-01-10 second Monday") << QDate(2000, 1, 10) << true;
        QTest::newRow("2000-01-15 no longer a holiday") << QDate(2000, 1, 15) << false;
        // 15 January 2001 is a Monday, but it is the third one, so it must be false. From 2000 the
        // day is counted by week, and the old fixed date no longer counts even when it falls on a
        // Monday.
        QTest::newRow("2001-01-15 third Monday") << QDate(2001, 1, 15) << false;
        QTest::newRow("2000-10-09 second Monday") << QDate(2000, 10, 9) << true;
        QTest::newRow("2000-10-10 no longer a holiday") << QDate(2000, 10, 10) << false;
        QTest::newRow("1999-10-11 substitute for Sunday 10 October") << QDate(1999, 10, 11) << true;
        QTest::newRow("1995-07-20 before Marine Day") << QDate(1995, 7, 20) << false;
        QTest::newRow("1996-07-20 first Marine Day") << QDate(1996, 7, 20) << true;
        QTest::newRow("2002-07-20 Marine Day (Saturday)") << QDate(2002, 7, 20) << true;
        QTest::newRow("2003-07-21 third Monday of July") << QDate(2003, 7, 21) << true;
        QTest::newRow("2003-07-20 no longer a holiday") << QDate(2003, 7, 20) << false;
        QTest::newRow("2002-09-15 Respect for the Aged Day (Sunday)") << QDate(2002, 9, 15) << true;
        QTest::newRow("2002-09-16 its substitute") << QDate(2002, 9, 16) << true;
        QTest::newRow("2003-09-15 third Monday of September") << QDate(2003, 9, 15) << true;
        QTest::newRow("2004-09-15 no longer a holiday") << QDate(2004, 9, 15) << false;
        QTest::newRow("2004-09-20 third Monday of September") << QDate(2004, 9, 20) << true;
        QTest::newRow("2022-10-10 Sports Day") << QDate(2022, 10, 10) << true;

        // Mountain Day and the Olympic years.
        QTest::newRow("2015-08-11 before Mountain Day") << QDate(2015, 8, 11) << false;
        QTest::newRow("2016-08-11 first Mountain Day") << QDate(2016, 8, 11) << true;
        QTest::newRow("2019-08-12 substitute for Mountain Day") << QDate(2019, 8, 12) << true;
        // In 2020 and 2021, Marine, Sports and Mountain Day sit on other dates. Each moved-to date
        // is paired with the date the usual rule would give, and that date must then be false.
        QTest::newRow("2020-07-20 Marine Day moved away") << QDate(2020, 7, 20) << false;
        QTest::newRow("2020-07-23 Marine Day") << QDate(2020, 7, 23) << true;
        QTest::newRow("2020-07-24 Sports Day") << QDate(2020, 7, 24) << true;
        QTest::newRow("2020-08-10 Mountain Day") << QDate(2020, 8, 10) << true;
        QTest::newRow("2020-08-11 Mountain Day moved away") << QDate(2020, 8, 11) << false;
        QTest::newRow("2020-10-12 Sports Day moved away") << QDate(2020, 10, 12) << false;
        QTest::newRow("2021-07-19 Marine Day moved away") << QDate(2021, 7, 19) << false;
        QTest::newRow("2021-07-22 Marine Day") << QDate(2021, 7, 22) << true;
        QTest::newRow("2021-07-23 Sports Day") << QDate(2021, 7, 23) << true;
        QTest::newRow("2021-08-08 Mountain Day (Sunday)") << QDate(2021, 8, 8) << true;
        QTest::newRow("2021-08-09 its substitute") << QDate(2021, 8, 9) << true;
        QTest::newRow("2021-08-11 Mountain Day moved away") << QDate(2021, 8, 11) << false;
        QTest::newRow("2021-10-11 Sports Day moved away") << QDate(2021, 10, 11) << false;
        QTest::newRow("2022-07-18 Marine Day back on Monday") << QDate(2022, 7, 18) << true;

        // The era change of 2019.
        QTest::newRow("2019-04-29 Showa Day") << QDate(2019, 4, 29) << true;
        // Worked case: 30 April and 2 May each lie between two holidays (29 April and 1 May, and 1
        // May and 3 May), so they become citizens' holidays. 5 May is a Sunday, and 6 May is the
        // first following day that is not already a holiday, so it takes the substitute.
        QTest::newRow("2019-04-30 citizens' holiday") << QDate(2019, 4, 30) << true;
        QTest::newRow("2019-05-01 accession day") << QDate(2019, 5, 1) << true;
        QTest::newRow("2019-05-02 citizens' holiday") << QDate(2019, 5, 2) << true;
        QTest::newRow("2019-05-06 substitute for Sunday 5 May") << QDate(2019, 5, 6) << true;
        QTest::newRow("2019-05-07 is no holiday") << QDate(2019, 5, 7) << false;
        QTest::newRow("2020-05-01 is no holiday") << QDate(2020, 5, 1) << false;

        // Substitute holidays: none before 12 April 1973, the next day until 2006, then the
        // next day that is not a holiday.
        QTest::newRow("1973-02-12 before substitutes") << QDate(1973, 2, 12) << false;
        // Sunday 29 April 1973 gives the first substitute. 12 February 1973 follows Sunday 11
        // February, which falls before the rule began, so it must stay false.
        QTest::newRow("1973-04-30 first substitute") << QDate(1973, 4, 30) << true;
        QTest::newRow("1973-09-24 substitute for the equinox") << QDate(1973, 9, 24) << true;
        QTest::newRow("1978-01-02 substitute for New Year's Day") << QDate(1978, 1, 2) << true;
        QTest::newRow("1987-05-04 substitute for Constitution Day") << QDate(1987, 5, 4) << true;
        // 5 May 1997 is already a Monday holiday, so no substitute follows it. The row guards
        // against treating every day after a holiday as a substitute.
        QTest::newRow("1997-05-06 no holiday after Monday 5 May") << QDate(1997, 5, 6) << false;
        QTest::newRow("2001-12-24 substitute for the Emperor's Birthday") << QDate(2001, 12, 24) << true;
        QTest::newRow("2002-12-24 is no holiday") << QDate(2002, 12, 24) << false;
        QTest::newRow("2003-05-06 no holiday after Monday 5 May") << QDate(2003, 5, 6) << false;
        // Worked case of the rule after 2006: Sunday 4 May 2008 cannot move to 5 May, which is
        // itself a holiday, so the substitute lands on Tuesday 6 May. In 2009 the Sunday is 3 May
        // and both 4 and 5 May are taken, so the substitute again lands on 6 May, and 7 May stays
        // a workday.
        QTest::newRow("2008-05-06 substitute for Sunday 4 May") << QDate(2008, 5, 6) << true;
        QTest::newRow("2009-05-06 substitute for Sunday 3 May") << QDate(2009, 5, 6) << true;
        QTest::newRow("2009-05-07 is no holiday") << QDate(2009, 5, 7) << false;
        QTest::newRow("2023-01-02 substitute for New Year's Day") << QDate(2023, 1, 2) << true;
        QTest::newRow("2024-09-23 substitute for the equinox") << QDate(2024, 9, 23) << true;

        // Citizens' holidays between two holidays, from 1988 on.
        QTest::newRow("1985-05-04 Saturday, before the rule") << QDate(1985, 5, 4) << false;
        QTest::newRow("1988-05-04 first citizens' holiday") << QDate(1988, 5, 4) << true;
        QTest::newRow("1989-05-04 citizens' holiday") << QDate(1989, 5, 4) << true;
        QTest::newRow("1999-05-04 citizens' holiday, a Tuesday") << QDate(1999, 5, 4) << true;
        // 4 May 1997 lies between two holidays but is a Sunday, so the citizens' holiday rule does
        // not make it one.
        QTest::newRow("1997-05-04 Sunday is not one") << QDate(1997, 5, 4) << false;
        QTest::newRow("2009-09-22 citizens' holiday") << QDate(2009, 9, 22) << true;
        QTest::newRow("2015-09-22 citizens' holiday") << QDate(2015, 9, 22) << true;
        // In 2020, 21 and 22 September are both holidays in their own right. 22 September is
        // therefore expected true as the equinox, not as a day between two holidays.
        QTest::newRow("2020-09-22 equinox after Respect for the Aged Day") << QDate(2020, 9, 22) << true;
        QTest::newRow("2026-09-22 citizens' holiday") << QDate(2026, 9, 22) << true;
        QTest::newRow("2032-09-21 citizens' holiday") << QDate(2032, 9, 21) << true;
        QTest::newRow("2037-09-22 citizens' holiday") << QDate(2037, 9, 22) << true;
        QTest::newRow("2049-09-21 citizens' holiday") << QDate(2049, 9, 21) << true;
        // In 2021, Respect for the Aged Day is 20 September and the equinox is 23 September. 21
        // and 22 September do not have a holiday on both sides, so they stay false.
        QTest::newRow("2021-09-21 two days from the equinox") << QDate(2021, 9, 21) << false;

        // Equinox days, announced and by formula.
        QTest::newRow("1955-09-24 autumnal equinox") << QDate(1955, 9, 24) << true;
        // Each equinox date is paired with a neighbouring date that must be false, so an equinox
        // computed one day off fails a row.
        QTest::newRow("1955-09-23 is no holiday") << QDate(1955, 9, 23) << false;
        QTest::newRow("1960-03-20 vernal equinox") << QDate(1960, 3, 20) << true;
        QTest::newRow("1960-03-21 is no holiday") << QDate(1960, 3, 21) << false;
        QTest::newRow("1979-09-24 autumnal equinox") << QDate(1979, 9, 24) << true;
        QTest::newRow("1988-03-21 substitute for the equinox") << QDate(1988, 3, 21) << true;
        QTest::newRow("2012-09-22 autumnal equinox") << QDate(2012, 9, 22) << true;
        QTest::newRow("2025-09-23 autumnal equinox") << QDate(2025, 9, 23) << true;
        QTest::newRow("2026-03-20 vernal equinox") << QDate(2026, 3, 20) << true;
        QTest::newRow("2027-03-21 vernal equinox") << QDate(2027, 3, 21) << true;
        QTest::newRow("2030-03-20 vernal equinox") << QDate(2030, 3, 20) << true;
        QTest::newRow("2030-09-23 autumnal equinox") << QDate(2030, 9, 23) << true;
        QTest::newRow("2036-09-22 autumnal equinox") << QDate(2036, 9, 22) << true;
        QTest::newRow("2036-09-23 is no holiday") << QDate(2036, 9, 23) << false;
        QTest::newRow("2044-03-20 vernal equinox") << QDate(2044, 3, 20) << true;
        QTest::newRow("2047-03-21 vernal equinox") << QDate(2047, 3, 21) << true;
        QTest::newRow("2047-03-20 is no holiday") << QDate(2047, 3, 20) << false;
        QTest::newRow("2050-03-20 vernal equinox") << QDate(2050, 3, 20) << true;
        QTest::newRow("2050-09-23 autumnal equinox") << QDate(2050, 9, 23) << true;

        // A default QDate is invalid, and both predicates must return false for it. knownDays
        // guards its weekday and month checks with isValid, so the expected IsHoliday value is
        // false as well.
        QTest::newRow("invalid date") << QDate() << false;
    }
    void knownDays()
    {
        QFETCH(QDate, date);
        QFETCH(bool, national);
        // Every row checks both predicates, so a national holiday that IsHoliday missed would fail
        // here even if IsNationalHoliday is right.
        QCOMPARE(IsNationalHoliday(date), national);
        // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so values of 6 and up are Saturday and
        // Sunday.
        const bool weekend = date.isValid() && date.dayOfWeek() >= Qt::Saturday;
        const bool newYearDay = date.isValid() && date.month() == 1 && date.day() <= 3;
        // IsHoliday must add weekends and 1 to 3 January on top of the national days, and nothing
        // else. For example, 2002-01-03 is not national and is a Thursday, but its day is at most
        // 3, so IsHoliday must be true.
        QCOMPARE(IsHoliday(date), national || weekend || newYearDay);
    }

    // Whole years around the law changes, so no extra day slips in either.
    void wholeYears_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("days");
        // Each string lists every national holiday of the year in date order, separated by single
        // spaces, exactly as NationalHolidaysOf's list joined with spaces produces it. 1955 has
        // nine.
        QTest::newRow("1955") << 1955 << "1/1 1/15 3/21 4/29 5/3 5/5 9/24 11/3 11/23";
        QTest::newRow("1973") << 1973 << "1/1 1/15 2/11 3/21 4/29 4/30 5/3 5/5 9/15 9/23 9/24 10/10 11/3 11/23";
        QTest::newRow("1988") << 1988 << "1/1 1/15 2/11 3/20 3/21 4/29 5/3 5/4 5/5 9/15 9/23 10/10 11/3 11/23";
        QTest::newRow("1989") << 1989
                              << "1/1 1/2 1/15 1/16 2/11 2/24 3/21 4/29 5/3 5/4 5/5 9/15 9/23 10/10 11/3 "
                                 "11/23 12/23";
        QTest::newRow("1999") << 1999
                              << "1/1 1/15 2/11 3/21 3/22 4/29 5/3 5/4 5/5 7/20 9/15 9/23 10/10 10/11 11/3 "
                                 "11/23 12/23";
        QTest::newRow("2007") << 2007
                              << "1/1 1/8 2/11 2/12 3/21 4/29 4/30 5/3 5/4 5/5 7/16 9/17 9/23 9/24 10/8 "
                                 "11/3 11/23 12/23 12/24";
        QTest::newRow("2019") << 2019
                              << "1/1 1/14 2/11 3/21 4/29 4/30 5/1 5/2 5/3 5/4 5/5 5/6 7/15 8/11 8/12 9/16 "
                                 "9/23 10/14 10/22 11/3 11/4 11/23";
        QTest::newRow("2020") << 2020
                              << "1/1 1/13 2/11 2/23 2/24 3/20 4/29 5/3 5/4 5/5 5/6 7/23 7/24 8/10 9/21 "
                                 "9/22 11/3 11/23";
        QTest::newRow("2021") << 2021
                              << "1/1 1/11 2/11 2/23 3/20 4/29 5/3 5/4 5/5 7/22 7/23 8/8 8/9 9/20 9/23 "
                                 "11/3 11/23";
        QTest::newRow("2024") << 2024
                              << "1/1 1/8 2/11 2/12 2/23 3/20 4/29 5/3 5/4 5/5 5/6 7/15 8/11 8/12 9/16 "
                                 "9/22 9/23 10/14 11/3 11/4 11/23";
    }
    void wholeYears()
    {
        QFETCH(int, year);
        QFETCH(QString, days);
        // Comparing the whole joined string shows any missing or extra date in the failure
        // message. It also catches stray days that no single-date row names.
        QCOMPARE(NationalHolidaysOf(year).join(QLatin1Char(' ')), days);
    }

    void weekends_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("holiday");
        // These rows are checked against IsHoliday only, and ordinary weekdays in the rows must be
        // false.
        QTest::newRow("Saturday") << QDate(2001, 1, 13) << true;
        QTest::newRow("Sunday") << QDate(2001, 1, 14) << true;
        QTest::newRow("Friday") << QDate(2001, 1, 12) << false;
        QTest::newRow("Monday") << QDate(2001, 1, 22) << false;
        QTest::newRow("Saturday in 1955") << QDate(1955, 6, 4) << true;
        QTest::newRow("Sunday in 2050") << QDate(2050, 6, 5) << true;
        QTest::newRow("2 January, a Wednesday") << QDate(2002, 1, 2) << true;
        QTest::newRow("3 January, a Thursday") << QDate(2002, 1, 3) << true;
        QTest::newRow("4 January, a Friday") << QDate(2002, 1, 4) << false;
        // The 2 January rule holds before 2000 too, and on a weekday.
        QTest::newRow("2 January, a Tuesday before 2000") << QDate(1990, 1, 2) << true;
        QTest::newRow("3 January, a Monday") << QDate(2050, 1, 3) << true;
        // 31 December gets no extra day from the New Year rule, so a Friday there must be false.
        QTest::newRow("31 December, a Friday") << QDate(2049, 12, 31) << false;
    }
    void weekends()
    {
        QFETCH(QDate, date);
        QFETCH(bool, holiday);
        QCOMPARE(IsHoliday(date), holiday);
    }

    // The telephone companies' New Year days, 1 to 3 January, in every year of the calendar;
    // the 4th only when it is a weekend or national holiday.
    void newYearDays_data()
    {
        QTest::addColumn<int>("year");
        // One row per year from 1955 to 2050, 96 rows in all. Each row is named by its year, so a
        // failure names the year.
        for (int year = 1955; year <= 2050; ++year)
            QTest::newRow(qPrintable(QString::number(year))) << year;
    }
    void newYearDays()
    {
        QFETCH(int, year);
        // When a day is not a holiday, QVERIFY2 reports it as M/D text, such as "1/2".
        for (int day = 1; day <= 3; ++day)
            QVERIFY2(IsHoliday(QDate(year, 1, day)), qPrintable(QStringLiteral("1/%1").arg(day)));
        const QDate fourth(year, 1, 4);
        // 4 January has no rule of its own, so IsHoliday must equal the weekend test or the
        // national flag. In 2050, where 3 January is a Monday, the 4th is a Tuesday and must be
        // false unless it is a national holiday.
        QCOMPARE(IsHoliday(fourth), fourth.dayOfWeek() >= Qt::Saturday || IsNationalHoliday(fourth));
    }
};

// Builds a main that runs the slots without creating an application object. The moc include is
// needed because TestHolidays is declared with Q_OBJECT inside this .cpp file.
QTEST_APPLESS_MAIN(TestHolidays)
#include "test_holidays.moc"
