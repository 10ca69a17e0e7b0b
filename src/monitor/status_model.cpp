#include "status_model.h"

#include "monitor_state.h"
#include "text_forms.h"

namespace {

const QString ApplicationTitle = QStringLiteral("Kavelin");
const QString HangingUpText = QStringLiteral(u"切断しています…");

} // namespace

StatusModel::StatusModel(QObject *parent) : QObject(parent), windowCaption(ApplicationTitle)
{
    Timer2.setInterval(0);
    connect(&Timer2, &QTimer::timeout, this, &StatusModel::AdvanceMeter);
    ShowIdleFigures();
    ShowAllEntryTotals(ConnectionTable(), 0, false);
}

void StatusModel::setTexts(const Texts &next)
{
    if (next == texts)
        return;
    texts = next;
    Q_EMIT textsChanged();
}

void StatusModel::setCaption(const QString &text)
{
    if (text == windowCaption)
        return;
    windowCaption = text;
    Q_EMIT captionChanged(windowCaption);
}

void StatusModel::showPicture(int picture)
{
    if (picture == shownPicture)
        return;
    shownPicture = picture;
    Q_EMIT meterChanged();
}

void StatusModel::EnableFigureFrames(bool on)
{
    if (on == framesEnabled)
        return;
    framesEnabled = on;
    Q_EMIT figureFramesEnabledChanged(on);
}

void StatusModel::ShowIdleFigures()
{
    Texts next = texts;
    next.connectName.clear();
    next.connectTimes = next.totalConnectTimes = next.totalBeforeConnectTimes =
        FormatDuration(0);
    next.connectMoney = next.totalConnectMoney = next.totalBeforeConnectMoney = FormatYen(0);
    setTexts(next);
}

void StatusModel::ShowChargeFigures(double segmentCharge, double runningTotalMoney)
{
    Texts next = texts;
    next.connectMoney = FormatYen(segmentCharge);
    next.totalConnectMoney = FormatYen(runningTotalMoney);
    setTexts(next);
}

void StatusModel::ShowConnectionFigures(const MonitorState &state, const ConnectionRecord &record)
{
    Texts next = texts;
    next.connectName = state.ConnectedEntryName;
    next.connectTimes = FormatDuration(ElapsedFieldSeconds(state));
    next.totalConnectTimes = FormatDuration(qint64(record.RunningTotalTime));
    if (windowMinimized)
        setCaption(QStringLiteral("  %1  [%2]").arg(next.connectMoney, next.connectTimes));
    else
        RestoreCaption();
    next.totalBeforeConnectTimes = FormatDuration(qint64(record.TotalBeforeMonthTime));
    next.totalBeforeConnectMoney = FormatYen(record.TotalBeforeMonthMoney);
    setTexts(next);
}

void StatusModel::ShowAllEntryTotals(const ConnectionTable &table, qint32 extraSeconds,
                                     bool running)
{
    EntrySums sums;
    sums.time = extraSeconds;
    for (int slot = 0; slot < table.SlotsInUse(); ++slot) {
        const ConnectionRecord &record = table.slots[slot];
        if (record.EntryName.isEmpty())
            continue;
        sums.time += qint64(record.TotalTime);
        sums.money += running ? record.RunningTotalMoney : record.TotalMoney;
        sums.beforeTime += qint64(record.TotalBeforeMonthTime);
        sums.beforeMoney += record.TotalBeforeMonthMoney;
    }
    if (shownSums == sums)
        return;
    shownSums = sums;
    Texts next = texts;
    next.allOfTotalConnectTimes = FormatDuration(sums.time);
    next.allOfTotalConnectMoney = FormatYen(sums.money);
    next.allOfTotalBeforeConnectTimes = FormatDuration(sums.beforeTime);
    next.allOfTotalBeforeConnectMoney = FormatYen(sums.beforeMoney);
    setTexts(next);
}

void StatusModel::StartMeter()
{
    if (Timer2.isActive())
        return;
    Timer2.setInterval(MeterIntervalMs);
    Timer2.start();
    Q_EMIT meterChanged();
}

void StatusModel::StopMeter()
{
    const bool wasRunning = Timer2.isActive();
    Timer2.stop();
    Timer2.setInterval(0);
    if (shownPicture != 0) {
        shownPicture = 0;
        Q_EMIT meterChanged();
    } else if (wasRunning) {
        Q_EMIT meterChanged();
    }
}

void StatusModel::AdvanceMeter()
{
    if (MeterFrame >= MeterPictureCount)
        MeterFrame = 0;
    showPicture(MeterFrame);
    ++MeterFrame;
}

QString StatusModel::statusText() const
{
    return hangingUp ? HangingUpText : status;
}

void StatusModel::statusTextChangedFrom(const QString &before)
{
    if (statusText() != before)
        Q_EMIT statusTextChanged(statusText());
}

void StatusModel::SetStatusText(const QString &text)
{
    const QString before = statusText();
    status = text;
    statusTextChangedFrom(before);
}

void StatusModel::ShowHangingUp(bool on)
{
    const QString before = statusText();
    hangingUp = on;
    statusTextChangedFrom(before);
}

void StatusModel::RestoreCaption()
{
    setCaption(ApplicationTitle);
}

void StatusModel::SetWindowMinimized(bool minimized)
{
    windowMinimized = minimized;
}
