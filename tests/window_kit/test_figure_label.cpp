/*
 * Checks FigureLabel, a QLabel whose setFigure repaints only the part of a figure that changed.
 * Drawn renders a fresh plain QLabel with the same settings as the expected picture. Shown reads
 * back from the window system what the window really holds, so partial repaints laid over older
 * pixels are seen as they are. PaintedRegions, installed as an event filter on the label, gathers
 * the regions of its paint events; the tests clear it between the two figures. Window puts the
 * label at 10,10 in a 200 x 60 window.
 */
#include "figure_label.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

namespace {

// Two figure labels as the main window has them: times centred in bold, charges to the right.
QFont FigureFont(bool bold)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSize(bold ? 12 : 9);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void Configure(QLabel &label, Qt::Alignment alignment, bool bold)
{
    // Vertical centring is always added to the given horizontal alignment.
    label.setAlignment(alignment | Qt::AlignVCenter);
    label.setFont(FigureFont(bold));
    // The background is filled on each paint, so a repainted cell covers the glyph that was there
    // before.
    label.setAutoFillBackground(true);
    // Both the label on screen and the freshly drawn one are 148 x 34, so their images can be
    // compared pixel for pixel.
    label.setFixedSize(148, 34);
}

// What a plain label draws for the text, from scratch.
QImage Drawn(const QString &text, Qt::Alignment alignment, bool bold, bool enabled)
{
    QLabel label;
    Configure(label, alignment, bold);
    label.setEnabled(enabled);
    label.setText(text);
    // Both images are converted to RGB32, so == compares pixels and not storage formats.
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The label's pixels as its window holds them: what was repainted over what was there.
QImage Shown(QWidget &window, const QLabel &label)
{
    // Pending paint events are handled first, so the grab sees the latest figure.
    QApplication::processEvents();
    const QRect at(label.mapTo(&window, QPoint()), label.size());
    // grabWindow reads the window's pixels from the window system instead of rendering the widget
    // again, which is what lets a missed repaint show up.
    return window.screen()
        ->grabWindow(window.winId(), at.x(), at.y(), at.width(), at.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

class PaintedRegions : public QObject
{
public:
    // Paint regions are added up until a test assigns an empty region.
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets every paint event reach the label.
        return false;
    }
};

struct Window {
    QWidget window;
    // The window is its parent and deletes it.
    FigureLabel *label = new FigureLabel(&window);
    // Declared last, so it is destroyed first; Qt drops a destroyed filter from the label's list.
    PaintedRegions regions;

    Window(Qt::Alignment alignment, bool bold)
    {
        Configure(*label, alignment, bold);
        label->move(10, 10);
        window.resize(200, 60);
        window.show();
        label->installEventFilter(&regions);
    }
};

} // namespace

class TestFigureLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachFigureShowsAsIfDrawnAnew_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("figures");
        const QStringList times{"000:00:58", "000:00:59", "000:01:00", "000:01:01", "000:11:11",
                                "001:00:00", "000:00:00", "-000:00:05", "000:00:07"};
        // The empty figure is included, as well as a full-width yen sign and figures that gain a
        // thousands separator.
        const QStringList charges{"￥8", "￥9", "￥10", "￥11", "￥19", "￥20", "￥999", "￥1,000",
                                  "￥1,001", "￥1,111", "￥7,000", "￥0", "", "￥5"};
        QTest::newRow("times, centred") << int(Qt::AlignHCenter) << true << true << times;
        QTest::newRow("times, centred, plain, greyed") << int(Qt::AlignHCenter) << false << false << times;
        QTest::newRow("charges, right") << int(Qt::AlignRight) << true << true << charges;
        QTest::newRow("charges, right, plain") << int(Qt::AlignRight) << false << true << charges;
        QTest::newRow("times, left") << int(Qt::AlignLeft) << false << true << times;
    }
    void eachFigureShowsAsIfDrawnAnew()
    {
        QFETCH(int, alignment);
        QFETCH(bool, bold);
        QFETCH(bool, enabled);
        QFETCH(QStringList, figures);
        // One window serves all the figures of a row, so each figure is painted over the previous
        // one rather than onto a blank label.
        Window shown(Qt::Alignment(alignment), bold);
        shown.label->setEnabled(enabled);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        for (const QString &figure : figures) {
            shown.label->setFigure(figure);
            QCOMPARE(shown.label->text(), figure);
            // What the screen shows after setFigure must equal what a plain label draws for that
            // figure alone.
            QVERIFY2(Shown(shown.window, *shown.label)
                         == Drawn(figure, Qt::Alignment(alignment), bold, enabled),
                     qPrintable(figure));
        }
    }

    // A change in the last digit repaints a cell or two; a change of width, the whole figure.
    void onlyTheChangedCellsRepaint_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The widest repaint allowed, in pixels of the 148 of the label; -1: all of it.
        QTest::addColumn<int>("atMost");
        // Only the final digit changes, so at most about one cell of the 148 pixels is repainted.
        QTest::newRow("last digit of a time") << int(Qt::AlignHCenter) << "000:01:05" << "000:01:06" << 16;
        // Going from 01:59 to 02:00 changes three digits, which is still less than the whole
        // label.
        QTest::newRow("a minute") << int(Qt::AlignHCenter) << "000:01:59" << "000:02:00" << 60;
        QTest::newRow("last digit of a charge") << int(Qt::AlignRight) << "￥120" << "￥121" << 16;
        // A figure that gains a digit changes its width and shifts every cell, so the whole label
        // must repaint.
        QTest::newRow("a charge grows a digit") << int(Qt::AlignRight) << "￥99" << "￥100" << -1;
        QTest::newRow("the same figure") << int(Qt::AlignRight) << "￥99" << "￥99" << 0;
    }
    void onlyTheChangedCellsRepaint()
    {
        QFETCH(int, alignment);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, atMost);
        Window shown(Qt::Alignment(alignment), true);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        shown.label->setFigure(from);
        QApplication::processEvents();
        // The first figure's paint is cleared, so only the change to the second figure is
        // measured.
        shown.regions.painted = QRegion();
        shown.label->setFigure(to);
        QApplication::processEvents();
        const QRect painted = shown.regions.painted.boundingRect();
        if (atMost < 0) {
            QCOMPARE(painted, shown.label->rect());
        } else if (atMost == 0) {
            QVERIFY(painted.isEmpty());
        } else {
            QVERIFY(!painted.isEmpty());
            // Changed cells repaint at full height; only their width is limited.
            QCOMPARE(painted.height(), shown.label->height());
            QVERIFY2(painted.width() <= atMost, qPrintable(QString::number(painted.width())));
        }
    }

    // What the other tests rest on: the window keeps what was painted, so a figure set without
    // setFigure still shows the old one.
    void setTextAloneRepaintsNothing()
    {
        Window shown(Qt::AlignHCenter, true);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        shown.label->setFigure(QStringLiteral("000:01:05"));
        QCOMPARE(Shown(shown.window, *shown.label), Drawn(QStringLiteral("000:01:05"), Qt::AlignHCenter, true, true));
        // Set through setText, the new text is not painted, so the grab still shows 000:01:05.
        shown.label->setText(QStringLiteral("000:01:06"));
        QCOMPARE(Shown(shown.window, *shown.label), Drawn(QStringLiteral("000:01:05"), Qt::AlignHCenter, true, true));
    }

    // A font or an enabled state changed repaints all of it.
    void fontAndStateChangesRepaintAll()
    {
        Window shown(Qt::AlignRight, true);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        shown.label->setFigure(QStringLiteral("￥1,234"));
        QApplication::processEvents();
        shown.label->setEnabled(false);
        // Disabling must repaint the whole figure greyed.
        QCOMPARE(Shown(shown.window, *shown.label), Drawn(QStringLiteral("￥1,234"), Qt::AlignRight, true, false));
        shown.label->setEnabled(true);
        shown.label->setFont(FigureFont(false));
        QCOMPARE(Shown(shown.window, *shown.label), Drawn(QStringLiteral("￥1,234"), Qt::AlignRight, false, true));
    }
};

QTEST_MAIN(TestFigureLabel)
#include "test_figure_label.moc"
