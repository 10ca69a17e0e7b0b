#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QChartView;
class QWidget;

// One series of a bar chart: its colour and one value per category.
struct BarSeriesValues
{
    QColor colour;
    QList<qreal> values;
};

// A chart of bars side by side per category, without a legend of its own (the windows
// carry their own legends), the value axis from 0 up to the largest value.
QChartView *NewBarChartView(const QStringList &categories, const QList<BarSeriesValues> &series, QWidget *parent);
