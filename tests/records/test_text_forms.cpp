/*
 * Checks three text formatters against fixed tables: FormatDuration writes signed seconds as
 * hours:minutes:seconds, FormatYen rounds a double to whole yen with grouped thousands, and
 * FormatLogDateTime writes a zero-padded date and time.
 */
#include "text_forms.h"

#include <QTest>

#include <limits>

class TestTextForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void duration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "000:00:00";
        // Hours are padded to at least three digits, and minutes and seconds to two. For example,
        // 3909 s is 3600 + 300 + 9, which gives "001:05:09", and 1000 h widens the hour field.
        QTest::newRow("1h5m9s") << qint64(3909) << "001:05:09";
        QTest::newRow("three entries") << qint64(3600 + 1800 + 60) << "001:31:00";
        QTest::newRow("125h3m4s") << qint64(125 * 3600 + 3 * 60 + 4) << "125:03:04";
        QTest::newRow("1000h") << qint64(1000 * 3600) << "1000:00:00";
        // A negative value puts its minus sign before the padded hours.
        QTest::newRow("negative") << qint64(-65) << "-000:01:05";
        // Negating the minimum qint64 overflows, so the magnitude has to be found another way:
        // 9223372036854775808 s is 2562047788015215 h with 1808 s left, which is 30 min 8 s.
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-2562047788015215:30:08";
    }
    void duration()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(FormatDuration(seconds), text);
    }

    void yen_data()
    {
        QTest::addColumn<double>("yen");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << QString::fromUtf8("￥0");
        QTest::newRow("grouped") << 1234.0 << QString::fromUtf8("￥1,234");
        QTest::newRow("millions") << 1234567.0 << QString::fromUtf8("￥1,234,567");
        QTest::newRow("fraction rounds") << 99.6 << QString::fromUtf8("￥100");
        // Rounding is half to even, so 0.5 and 2.5 go down while 1.5 goes up.
        QTest::newRow("half down to even") << 0.5 << QString::fromUtf8("￥0");
        QTest::newRow("half up to even") << 1.5 << QString::fromUtf8("￥2");
        QTest::newRow("2.5 down to even") << 2.5 << QString::fromUtf8("￥2");
        QTest::newRow("1234.5 down to even") << 1234.5 << QString::fromUtf8("￥1,234");
        QTest::newRow("just above a half") << 0.5000001 << QString::fromUtf8("￥1");
        // -0.5 rounds to zero and shows no minus sign.
        QTest::newRow("negative half to zero, no sign") << -0.5 << QString::fromUtf8("￥0");
        QTest::newRow("negative half to even") << -1.5 << QString::fromUtf8("-￥2");
        QTest::newRow("negative has a minus sign") << -1234.0 << QString::fromUtf8("-￥1,234");
        // 1e20 is above qint64's maximum of about 9.2e18, so the rounding and grouping cannot pass
        // through a 64-bit integer.
        QTest::newRow("beyond 64-bit integers") << 1e20 << QString::fromUtf8("￥100,000,000,000,000,000,000");
    }
    void yen()
    {
        QFETCH(double, yen);
        QFETCH(QString, text);
        QCOMPARE(FormatYen(yen), text);
    }

    void logDateTime()
    {
        QCOMPARE(FormatLogDateTime(QDateTime(QDate(2000, 5, 1), QTime(9, 5, 3))),
                 QStringLiteral("2000/05/01 09:05:03"));
    }
};

QTEST_GUILESS_MAIN(TestTextForms)
#include "test_text_forms.moc"
