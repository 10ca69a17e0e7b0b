/*
 * Checks the conversions between values and their stored text: NumberText and ReadNumber for
 * doubles, ReadWholeNumber with a range and a fallback, ReadBoolean and BooleanText,
 * ReadStoredDateTime with GeneralDateTimeText, and SingleText for floats. The round-trip rows tie
 * writer and reader together, so a change to either side must still read every listed value back
 * unchanged.
 */
#include "value_text.h"

#include <QTest>

#include <limits>

class TestValueText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Non-negative numbers start with a space and negative ones with a minus. Zero, negative
        // zero and non-finite values all give " 0".
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("negative zero") << -0.0 << " 0";
        // No zero comes before the decimal point, and trailing zeros are dropped.
        QTest::newRow("one half") << 0.5 << " .5";
        QTest::newRow("minus one half") << -0.5 << "-.5";
        QTest::newRow("whole") << 1234.0 << " 1234";
        QTest::newRow("negative whole") << -5.0 << "-5";
        QTest::newRow("no trailing zeros") << 1.25 << " 1.25";
        // The text keeps 15 significant digits, so 0.1 + 0.2, held as 0.30000000000000004, prints
        // as ".3", and a third prints as fifteen 3s.
        QTest::newRow("sum rounds to 15 digits") << 0.1 + 0.2 << " .3";
        QTest::newRow("a third") << 1.0 / 3 << " .333333333333333";
        QTest::newRow("fifteen digits") << 123456789012345.0 << " 123456789012345";
        // Past 15 integer digits, and for small values such as 1.5e-7, the text switches to a
        // mantissa with "E" and a signed exponent of at least two digits.
        QTest::newRow("sixteen digits need an exponent") << 1e15 << " 1E+15";
        QTest::newRow("huge") << -2.5e20 << "-2.5E+20";
        QTest::newRow("tiny") << 1.5e-7 << " 1.5E-07";
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << " 0";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText(value), text);
    }

    void numberRoundTrip_data()
    {
        QTest::addColumn<double>("value");
        // Each value has at most 15 significant digits, so its text loses nothing and ReadNumber
        // must return the exact double; 1.0 / 3 would not compare equal.
        for (double value : {0.5, -0.5, 1234.0, -5.0, 0.1, 99999.99, 123456789012345.0, 1e15,
                             -2.5e20, 1.5e-7, 86400.0 * 31})
            QTest::newRow(qPrintable(QString::number(value))) << value;
    }
    void numberRoundTrip()
    {
        QFETCH(double, value);
        QCOMPARE(ReadNumber(NumberText(value)), value);
    }

    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // ReadNumber reads the longest leading number after blanks and ignores what follows, so
        // "12abc" gives 12 and " \t 3.5e2x" gives 350.
        QTest::newRow("stored whole") << " 1234" << 1234.0;
        QTest::newRow("stored half") << " .5" << 0.5;
        QTest::newRow("negative half") << "-.5" << -0.5;
        QTest::newRow("negative") << "-5" << -5.0;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("leading number of text") << "12abc" << 12.0;
        QTest::newRow("blanks and exponent") << " \t 3.5e2x" << 350.0;
        QTest::newRow("upper exponent") << " 1E+20" << 1e20;
        QTest::newRow("negative exponent") << " 1.5E-07" << 1.5e-7;
        // An "e" with no digits after it is left out of the number, and the read still succeeds.
        QTest::newRow("exponent without digits") << "1e" << 1.0;
        QTest::newRow("exponent sign without digits") << "1e+" << 1.0;
        QTest::newRow("trailing point") << "5." << 5.0;
        // Text with no digits, a NaN or infinity word, or a value that overflows a double gives 0.
        // For example, 400 nines is about 1e400 and overflows.
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("word") << "Yes" << 0.0;
        QTest::newRow("NaN") << "NaN" << 0.0;
        QTest::newRow("infinity word") << "inf" << 0.0;
        QTest::newRow("overflow") << "1e999" << 0.0;
        QTest::newRow("negative overflow") << "-1e999" << 0.0;
        QTest::newRow("400 digits") << QString(400, QLatin1Char('9')) << 0.0;
        // Only ASCII digits count, so full-width digits read as no number.
        QTest::newRow("full-width digits") << QString::fromUtf8("１２") << 0.0;
    }
    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ReadNumber(text), value);
    }

    void readWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // The call below uses 0 to 3 inclusive as the range and 9 as the fallback. Values outside
        // the range, fractions, overflowing values and words all give 9.
        QTest::newRow("in range") << " 3" << 3;
        QTest::newRow("lowest") << " 0" << 0;
        QTest::newRow("negative") << "-5" << 9;
        QTest::newRow("above range") << " 4" << 9;
        QTest::newRow("fraction") << " 2.5" << 9;
        QTest::newRow("400 digits") << QString(400, QLatin1Char('1')) << 9;
        QTest::newRow("huge") << " 1E+300" << 9;
        QTest::newRow("word") << "Yes" << 9;
    }
    void readWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(ReadWholeNumber(text, 0, 3, 9), value);
    }

    void boolean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("value");
        // Only "true" and "false" are recognised, in any case and with blanks around them. Any
        // other text, including "1" and empty text, gives the fallback.
        QTest::newRow("True") << "True" << false << true;
        QTest::newRow("False") << "False" << true << false;
        QTest::newRow("lower case") << "true" << false << true;
        QTest::newRow("blanks and upper case") << " FALSE " << true << false;
        QTest::newRow("Yes takes the fallback") << "Yes" << false << false;
        QTest::newRow("Yes with fallback true") << "Yes" << true << true;
        QTest::newRow("number") << "1" << false << false;
        QTest::newRow("empty") << "" << true << true;
    }
    void boolean()
    {
        QFETCH(QString, text);
        QFETCH(bool, fallback);
        QFETCH(bool, value);
        QCOMPARE(ReadBoolean(text, fallback), value);
    }

    void booleanText()
    {
        QCOMPARE(BooleanText(true), QStringLiteral("True"));
        QCOMPARE(BooleanText(false), QStringLiteral("False"));
    }

    void storedDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("value");
        const QDateTime morning(QDate(2000, 5, 1), QTime(9, 5, 3));
        // Month, day and hour may have one or two digits, and a date alone reads as midnight.
        QTest::newRow("full save form") << "2000/05/01 09:05:03" << morning;
        QTest::newRow("general form") << "2000/05/01 9:05:03" << morning;
        QTest::newRow("short month and day") << "2000/5/1 9:05:03" << morning;
        QTest::newRow("date alone is midnight") << "2000/05/01" << QDateTime(QDate(2000, 5, 1), QTime(0, 0));
        QTest::newRow("evening") << "1999/12/31 23:59:59" << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59));
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("garbage") << "Yes" << QDateTime();
        // An out-of-range field or any trailing text makes the result invalid.
        QTest::newRow("month 13") << "2000/13/01 00:00:00" << QDateTime();
        QTest::newRow("hour 24") << "2000/05/01 24:00:00" << QDateTime();
        QTest::newRow("trailing text") << "2000/05/01 09:05:03x" << QDateTime();
    }
    void storedDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, value);
        const QDateTime read = ReadStoredDateTime(text);
        // Validity is compared first because the invalid rows have no value to compare. QDateTime
        // equality compares instants, so the time spec is checked separately to require local
        // time.
        QCOMPARE(read.isValid(), value.isValid());
        if (value.isValid()) {
            QCOMPARE(read, value);
            QCOMPARE(read.timeSpec(), Qt::LocalTime);
        }
    }

    void generalDateTimeText_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        // The general form drops the hour's leading zero but keeps minutes and seconds at two
        // digits, and the test reads each text back to the same value.
        QTest::newRow("hour without zero") << QDateTime(QDate(2000, 5, 1), QTime(9, 5, 3)) << "2000/05/01 9:05:03";
        QTest::newRow("midnight") << QDateTime(QDate(2000, 5, 1), QTime(0, 0)) << "2000/05/01 0:00:00";
        QTest::newRow("two-digit hour") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)) << "2026/12/31 23:59:59";
    }
    void generalDateTimeText()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        QCOMPARE(GeneralDateTimeText(value), text);
        QCOMPARE(ReadStoredDateTime(text), value);
    }

    void singleText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        // Unlike NumberText, SingleText has no leading space and keeps the zero before a point.
        // 0.1f prints as "0.1", and past seven significant digits the exponent form starts, so
        // 12345678 becomes 1.234568E+07.
        QTest::newRow("whole") << 120.0f << "120";
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("negative fraction") << -15.5f << "-15.5";
        QTest::newRow("single precision") << 0.1f << "0.1";
        QTest::newRow("large") << 12345678.0f << "1.234568E+07";
    }
    void singleText()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(SingleText(value), text);
    }
};

QTEST_GUILESS_MAIN(TestValueText)
#include "test_value_text.moc"
