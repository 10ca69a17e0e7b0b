/*
 * Builds one slot's chart window: two captioned bar charts side by side, connection minutes and
 * charges in thousand yen. Each chart has one unlabelled category with one bar per tariff zone in
 * that zone's colour. The figures are read from the record once, in the constructor. The window
 * deletes itself when closed and reports its slot.
 */
#include "monthly_chart_window.h"

#include "bar_chart.h"
#include "caption_frame.h"
#include "usage_figures.h"

#include <QChartView>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>

namespace {

// Day, evening, night, Saturdays/Sundays/holidays; index 0 unused like the zone fields.
const std::array<QColor, 5> ZoneSeriesColours {
    QColor(), QColor(0xFF, 0x00, 0x00), QColor(0xC0, 0xC0, 0x32), QColor(0x00, 0xC0, 0x00), QColor(0x00, 0x00, 0xFF),
};

QList<BarSeriesValues> ZoneSeries(const ZoneValues &values)
{
    QList<BarSeriesValues> series;
    for (int zone = FirstZone; zone <= LastZone; ++zone)
        series.append({ ZoneSeriesColours[zone], { values[zone] } });
    return series;
}

QFrame *ChartFrame(const QString &caption, const QString &chartName, const ZoneValues &values, QWidget *parent)
{
    // Created without a parent; NewCaptionFrame reparents it into the frame.
    QChartView *chart = NewBarChartView({ QStringLiteral("") }, ZoneSeries(values), nullptr);
    chart->setObjectName(chartName);
    return NewCaptionFrame(caption, chart, parent);
}

} // namespace

FormMDINow::FormMDINow(int slot, const ConnectionRecord &record, QWidget *parent)
    : QMdiSubWindow(parent), slot_(slot)
{
    setObjectName(QStringLiteral("FormMDINow%1").arg(slot + 1));
    setAttribute(Qt::WA_DeleteOnClose);
    // The minimize button is not among these hints.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    const ZoneChartFigures figures = ZoneChartFiguresFor(record);
    setWindowTitle(figures.caption);

    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(ChartFrame(QStringLiteral("接続時間（単位：分）"), QStringLiteral("MSChartTime"), figures.minutes, content));
    layout->addWidget(ChartFrame(QStringLiteral("接続料金（単位：千円）"), QStringLiteral("MSChartMoney"), figures.thousandYen, content));
    setWidget(content);
    resize(647, 148);
}

int FormMDINow::slot() const
{
    return slot_;
}

void FormMDINow::closeEvent(QCloseEvent *event)
{
    QMdiSubWindow::closeEvent(event);
    // Emitted only when the close is accepted, after the base handler runs; WA_DeleteOnClose then
    // deletes the window.
    if (event->isAccepted())
        Q_EMIT closed(slot_);
}
