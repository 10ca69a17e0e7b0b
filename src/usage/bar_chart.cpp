#include "bar_chart.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The top of the value axis: 1, 2 or 5 times a power of ten, at least largest, so the three
// labels 0, half and top are short round numbers that fit a low chart.
qreal RoundTop(qreal largest)
{
    if (!(largest > 0))
        return 1;
    const qreal power = std::pow(10.0, std::floor(std::log10(largest)));
    for (qreal step : { 1.0, 2.0, 5.0 }) {
        if (step * power >= largest)
            return step * power;
    }
    return 10 * power;
}

} // namespace

QChartView *NewBarChartView(const QStringList &categories, const QList<BarSeriesValues> &series, QWidget *parent)
{
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);

    auto *bars = new QBarSeries;
    qreal largest = 0;
    for (const BarSeriesValues &values : series) {
        auto *set = new QBarSet(QString());
        set->setColor(values.colour);
        set->setBorderColor(values.colour.darker(140));
        set->append(values.values);
        bars->append(set);
        if (!values.values.isEmpty())
            largest = std::max(largest, *std::max_element(values.values.cbegin(), values.values.cend()));
    }
    chart->addSeries(bars);

    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    bars->attachAxis(categoryAxis);

    auto *valueAxis = new QValueAxis;
    // An empty or all-zero chart still gets a readable scale.
    valueAxis->setRange(0, RoundTop(largest));
    valueAxis->setTickCount(3);
    valueAxis->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(valueAxis, Qt::AlignLeft);
    bars->attachAxis(valueAxis);

    // Small labels, so the scale stays readable in the narrow tiled chart windows.
    QFont labels = categoryAxis->labelsFont();
    labels.setPointSizeF(qMax(6.0, QApplication::font().pointSizeF() - 2));
    categoryAxis->setLabelsFont(labels);
    valueAxis->setLabelsFont(labels);

    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}
