/*
 * Checks CentredOnScreen, which takes a frame size, the rectangle to centre on and the screen
 * rectangle, and returns the top-left point for the frame: centred on the rectangle, then moved
 * back inside the screen. For example, the frame 600 x 500 around 700,600,324,168 is centred at
 * 562,434 and pulled back to 1024 - 600 = 424 and 768 - 500 = 268. A frame larger than the screen
 * keeps the top-left corner, and an empty screen leaves the centred point as it is.
 */
#include "screen_placement.h"

#include <QTest>

class TestScreenPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void centredAndKeptOnTheScreen_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("around");
        QTest::addColumn<QPoint>("expected");
        const QRect mainWindow(1, 20, 564, 403);
        QTest::newRow("fits centred") << QSize(200, 100) << QRect(300, 300, 400, 200) << QPoint(400, 350);
        QTest::newRow("main window at the top-left corner")
            << QSize(900, 680) << mainWindow << QPoint(0, 0);
        QTest::newRow("main window at the bottom-right corner")
            << QSize(600, 500) << QRect(700, 600, 324, 168) << QPoint(424, 268);
        QTest::newRow("larger than the screen") << QSize(1200, 900) << mainWindow << QPoint(0, 0);
    }
    void centredAndKeptOnTheScreen()
    {
        QFETCH(QSize, frame);
        QFETCH(QRect, around);
        QFETCH(QPoint, expected);
        QCOMPARE(CentredOnScreen(frame, around, QRect(0, 0, 1024, 768)), expected);
    }

    void aScreenBesideTheFirstCountsFromItsOwnCorner()
    {
        const QRect second(1024, 0, 1280, 1024);
        // The rectangle's centre 1080,60 puts the frame at 680,-240, which is clamped to the
        // second screen's own corner 1024,0.
        QCOMPARE(CentredOnScreen(QSize(800, 600), QRect(1030, 10, 100, 100), second),
                 QPoint(1024, 0));
    }

    void withoutAScreenItIsCentred()
    {
        // The centre 20,10 less half of 100 x 50 gives -30,-15, and nothing is clamped.
        QCOMPARE(CentredOnScreen(QSize(100, 50), QRect(0, 0, 40, 20), QRect()), QPoint(-30, -15));
    }
};

QTEST_GUILESS_MAIN(TestScreenPlacement)
#include "test_screen_placement.moc"
