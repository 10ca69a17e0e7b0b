/*
 * Holds the texts, meter, status text and caption that the main window binds to, and signals only
 * real changes. Each figure setter copies the current Texts, formats figures through cached
 * FigureText values, and passes the copy to setTexts. setTexts compares it and signals at once,
 * or, while a TextsBatch lives, once when the outermost batch ends. Timer2 steps the meter through
 * AdvanceMeter. The status text combines the text set with the hanging-up flag.
 */
#include "status_model.h"

#include "monitor_state.h"

namespace {

const QString ApplicationTitle = QStringLiteral("Kavelin");
const QString HangingUpText = QStringLiteral(u"切断しています…");

} // namespace

// Timer2's interval stays 0 until StartMeter sets it. ShowIdle with an empty table formats the
// zero figures so the labels start filled.
StatusModel::StatusModel(QObject *parent) : QObject(parent), windowCaption(ApplicationTitle)
{
    Timer2.setInterval(0);
    connect(&Timer2, &QTimer::timeout, this, &StatusModel::AdvanceMeter);
    ShowIdle(ConnectionTable());
}

StatusModel::TextsBatch::TextsBatch(StatusModel &model) : model(model)
{
    ++model.textsBatches;
}

// Only the outermost batch signals, and only when a setTexts inside it changed something: two
// nested batches with one change give one textsChanged.
StatusModel::TextsBatch::~TextsBatch()
{
    if (--model.textsBatches > 0 || !model.textsChangedInBatch)
        return;
    model.textsChangedInBatch = false;
    Q_EMIT model.textsChanged();
}

void StatusModel::setTexts(const Texts &next)
{
    // Equal texts neither signal nor mark the batch.
    if (next == texts)
        return;
    texts = next;
    if (textsBatches > 0)
        textsChangedInBatch = true;
    else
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
    next.connectTimes = figures.connectTimes.of(0);
    next.totalConnectTimes = figures.totalConnectTimes.of(0);
    next.totalBeforeConnectTimes = figures.totalBeforeConnectTimes.of(0);
    next.connectMoney = figures.connectMoney.of(0);
    next.totalConnectMoney = figures.totalConnectMoney.of(0);
    next.totalBeforeConnectMoney = figures.totalBeforeConnectMoney.of(0);
    setTexts(next);
}

void StatusModel::ShowChargeFigures(double segmentCharge, double runningTotalMoney)
{
    Texts next = texts;
    next.connectMoney = figures.connectMoney.of(segmentCharge);
    next.totalConnectMoney = figures.totalConnectMoney.of(runningTotalMoney);
    setTexts(next);
}

void StatusModel::ShowConnectionFigures(const MonitorState &state, const ConnectionRecord &record)
{
    Texts next = texts;
    next.connectName = state.ConnectedEntryName;
    next.connectTimes = figures.connectTimes.of(ElapsedFieldSeconds(state));
    next.totalConnectTimes = figures.totalConnectTimes.of(qint64(record.RunningTotalTime));
    // next.connectMoney is still the text from the last ShowChargeFigures, so the caption shows
    // that charge with this tick's segment time.
    if (windowMinimized)
        setCaption(QStringLiteral("  %1  [%2]").arg(next.connectMoney, next.connectTimes));
    else
        RestoreCaption();
    next.totalBeforeConnectTimes = figures.totalBeforeConnectTimes.of(qint64(record.TotalBeforeMonthTime));
    next.totalBeforeConnectMoney = figures.totalBeforeConnectMoney.of(record.TotalBeforeMonthMoney);
    setTexts(next);
}

void StatusModel::ShowAllEntryTotals(const ConnectionTable &table, qint32 extraSeconds,
                                     bool running)
{
    // Starts from extraSeconds so uncommitted seconds count: committed times of 3600 and 1200 with
    // extraSeconds 30 give 4830.
    qint64 time = extraSeconds;
    double money = 0;
    qint64 beforeTime = 0;
    double beforeMoney = 0;
    for (int slot = 0; slot < table.SlotsInUse(); ++slot) {
        const ConnectionRecord &record = table.slots[slot];
        if (record.EntryName.isEmpty())
            continue;
        time += qint64(record.TotalTime);
        money += running ? record.RunningTotalMoney : record.TotalMoney;
        beforeTime += qint64(record.TotalBeforeMonthTime);
        beforeMoney += record.TotalBeforeMonthMoney;
    }
    Texts next = texts;
    next.allOfTotalConnectTimes = figures.allOfTotalConnectTimes.of(time);
    next.allOfTotalConnectMoney = figures.allOfTotalConnectMoney.of(money);
    next.allOfTotalBeforeConnectTimes = figures.allOfTotalBeforeConnectTimes.of(beforeTime);
    next.allOfTotalBeforeConnectMoney = figures.allOfTotalBeforeConnectMoney.of(beforeMoney);
    setTexts(next);
}

void StatusModel::ShowIdle(const ConnectionTable &table)
{
    const TextsBatch figures(*this);
    ShowIdleFigures();
    ShowAllEntryTotals(table, 0, false);
}

void StatusModel::StartMeter()
{
    // A running meter is left alone, so repeated calls neither restart its interval nor signal.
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
    // Signals once when the picture returns to 0 or the timer was running; a stopped meter already
    // at rest signals nothing.
    if (shownPicture != 0) {
        shownPicture = 0;
        Q_EMIT meterChanged();
    } else if (wasRunning) {
        Q_EMIT meterChanged();
    }
}

void StatusModel::AdvanceMeter()
{
    // The counter wraps after picture 10: at 11 it goes to 0, picture 0 is shown and the counter
    // becomes 1.
    if (MeterFrame >= MeterPictureCount)
        MeterFrame = 0;
    showPicture(MeterFrame);
    ++MeterFrame;
}

QString StatusModel::statusText() const
{
    // The hanging-up text hides the status set meanwhile, which shows again after
    // ShowHangingUp(false).
    return hangingUp ? HangingUpText : status;
}

void StatusModel::statusTextChangedFrom(const QString &before)
{
    if (statusText() != before)
        Q_EMIT statusTextChanged(statusText());
}

void StatusModel::SetStatusText(const QString &text)
{
    // Compared with the shown text, so setting status while hanging up signals nothing.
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
    // Nothing is signalled; ShowConnectionFigures picks the caption by this flag.
    windowMinimized = minimized;
}
