#include "tariff_dialog_model.h"

#include "charges.h"
#include "clock.h"
#include "connection_log.h"
#include "opening_charges.h"
#include "record_store.h"
#include "tariff_dialog_texts.h"
#include "tariff_input_rules.h"
#include "value_text.h"

#include <QScopeGuard>

#include <cmath>
#include <utility>

namespace {

QStringList countingList(int from, int to)
{
    QStringList list;
    for (int value = from; value <= to; ++value)
        list << QString::number(value);
    return list;
}

const QStringList &hoursList()
{
    static const QStringList list =
        countingList(0, 25) + QStringList {"30", "40", "50", "60", "70", "80", "90", "100"};
    return list;
}

const QStringList &sixtyList()
{
    static const QStringList list = countingList(0, 59);
    return list;
}

// The field of the same row `offset` places to the right (hours 0, minutes 1, seconds 2).
TariffField rowPart(TariffField hoursField, int offset)
{
    return static_cast<TariffField>(static_cast<int>(hoursField) + offset);
}

// A time split as the editors show it.
struct Split
{
    qint64 hours;
    qint64 minutes;
    qint64 seconds;
};

Split split(qint64 seconds)
{
    return {seconds / 3600, (seconds % 3600) / 60, seconds % 60};
}

// The value shown, or empty when it is not offered.
QString offeredText(const QStringList &offered, qint64 value)
{
    const QString text = QString::number(value);
    return offered.contains(text) ? text : QString();
}

// An emptied tariff; the user's budget is no part of it and stays.
void clearTariff(Tariff &tariff)
{
    Tariff cleared;
    cleared.BudgetMoney = tariff.BudgetMoney;
    cleared.BudgetHangUp = tariff.BudgetHangUp;
    tariff = cleared;
}


} // namespace

bool IsPerZone(TariffField field)
{
    return field == TariffField::TelephoneTimeValue || field == TariffField::TelephoneMoney
        || (field >= TariffField::InitTMoneyHH && field <= TariffField::InitOverSS);
}

// Every public operation ends with one change signal, however deeply operations nest.
class TariffDialogModel::Operation
{
public:
    explicit Operation(TariffDialogModel &model) : model(model) { ++model.operationDepth; }
    ~Operation()
    {
        if (--model.operationDepth == 0)
            Q_EMIT model.changed();
    }
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

private:
    TariffDialogModel &model;
};

TariffDialogModel::TariffDialogModel(ConnectionTable &table, SettingsStore &store,
                                     ConnectionLog &log, const Clock &clock, QObject *parent)
    : QObject(parent), table(table), store(store), log(log), clock(clock)
{
    state({TariffField::StaticRateHour}).offered = countingList(0, 50);
    for (int zone = 0; zone < 4; ++zone)
        state({TariffField::TelephoneTimeValue, zone}).offered = countingList(1, 60);
    state({TariffField::InitHH}).offered = hoursList();
    state({TariffField::InitMM}).offered = sixtyList();
    state({TariffField::InitSS}).offered = sixtyList();
    freshInitialRows();
}

int TariffDialogModel::stateIndex(TariffFieldRef field)
{
    const int f = static_cast<int>(field.field);
    if (f <= static_cast<int>(TariffField::TelephoneFixAmountMoney))
        return f;
    if (field.field == TariffField::TelephoneTimeValue)
        return 5 + field.index;
    if (field.field == TariffField::TelephoneMoney)
        return 9 + field.index;
    if (field.field == TariffField::BudgetMoney)
        return 40;
    if (field.field <= TariffField::InitSS)
        return 13 + f - static_cast<int>(TariffField::InitHH);
    return 16 + 4 * (f - static_cast<int>(TariffField::InitTMoneyHH)) + field.index;
}

int TariffDialogModel::frameIndex(TariffFrame frame, int index)
{
    switch (frame) {
    case TariffFrame::FrameStatic: return 0;
    case TariffFrame::FrameNoStatic: return 1;
    case TariffFrame::FrameTelephone: return 2;
    case TariffFrame::FrameHoliday: return 3;
    case TariffFrame::FrameTelephoneRateKind: return 4 + index;
    case TariffFrame::FrameInitMoney: return 8;
    case TariffFrame::FrameInitTHoliday: return 9;
    case TariffFrame::FrameOver: return 10;
    case TariffFrame::FrameOverTime: return 11;
    case TariffFrame::FrameInitO: return 12 + index;
    }
    return 0;
}

TariffDialogModel::TextState &TariffDialogModel::state(TariffFieldRef field)
{
    return texts[stateIndex(field)];
}

const TariffDialogModel::TextState &TariffDialogModel::state(TariffFieldRef field) const
{
    return texts[stateIndex(field)];
}

QString TariffDialogModel::text(TariffField field, int index) const
{
    return state({field, index}).text;
}

QStringList TariffDialogModel::offered(TariffField field, int index) const
{
    return state({field, index}).offered;
}

bool TariffDialogModel::selectedInFull(TariffField field, int index) const
{
    return state({field, index}).selectedInFull;
}

bool TariffDialogModel::frameShown(TariffFrame frame, int index) const
{
    return frames[frameIndex(frame, index)];
}

void TariffDialogModel::setFrame(TariffFrame frame, int index, bool shown)
{
    frames[frameIndex(frame, index)] = shown;
}

QList<TariffFieldRef> TariffDialogModel::takeSelections()
{
    return std::exchange(selections, {});
}

void TariffDialogModel::selectInFull(TariffFieldRef field)
{
    state(field).selectedInFull = true;
    selections.removeAll(field);
    selections << field;
}

void TariffDialogModel::putText(TariffFieldRef field, const QString &text)
{
    TextState &target = state(field);
    target.text = text;
    target.selectedInFull = false;
    switch (field.field) {
    case TariffField::StaticRateMonthMoney:
    case TariffField::StaticRateHour:
    case TariffField::StaticRateOverMoney:
    case TariffField::NoStaticRateMoney:
    case TariffField::TelephoneFixAmountMoney:
    case TariffField::BudgetMoney:
        if (!IsNumberText(text))
            selectInFull(field);
        break;
    case TariffField::TelephoneMoney:
        if (ZoneChargeNeedsSelection(text))
            selectInFull(field);
        break;
    case TariffField::TelephoneTimeValue:
        // An empty unit never stays empty.
        if (!IsNumberText(text)) {
            target.text = target.offered.first();
            selectInFull(field);
        }
        break;
    default:
        break;
    }
}

DialogTotals &TariffDialogModel::entry()
{
    return working.totals[slot()];
}

double TariffDialogModel::number(TariffFieldRef field) const
{
    return ReadFieldNumber(state(field).text);
}

qint64 TariffDialogModel::overtime(bool clearShares)
{
    if (state({TariffField::StaticRateHour}).text.isEmpty()) {
        if (clearShares)
            entry().RunningZoneOverTime.fill(0);
        return 0;
    }
    return rowTime(TariffField::InitHH)
        - qint64(std::llround(3600 * number({TariffField::StaticRateHour})));
}

qint64 TariffDialogModel::rowTime(TariffField hoursField, int row) const
{
    return qint64(3600 * number({hoursField, row}) + 60 * number({rowPart(hoursField, 1), row})
                  + number({rowPart(hoursField, 2), row}));
}

void TariffDialogModel::showRowTime(TariffField hoursField, int row, qint64 seconds)
{
    const Split parts = split(seconds);
    putText({hoursField, row}, QString::number(parts.hours));
    putText({rowPart(hoursField, 1), row}, QString::number(parts.minutes));
    putText({rowPart(hoursField, 2), row}, QString::number(parts.seconds));
}

void TariffDialogModel::offerRow(TariffField hoursField, int row,
                                 const std::array<QStringList, 3> &offered, qint64 seconds)
{
    const Split parts = split(seconds);
    const std::array<qint64, 3> values {parts.hours, parts.minutes, parts.seconds};
    for (int part = 0; part < 3; ++part) {
        TextState &field = state({rowPart(hoursField, part), row});
        field.offered = offered[part];
        field.text = offeredText(field.offered, values[part]);
        field.selectedInFull = false;
    }
}

int TariffDialogModel::lastShownInitialRow() const
{
    return frameShown(TariffFrame::FrameInitTHoliday) ? 3 : 2;
}

int TariffDialogModel::lastShownOvertimeRow() const
{
    return frameShown(TariffFrame::FrameInitO, 3) ? 3 : 2;
}

void TariffDialogModel::freshInitialRows()
{
    for (int row = 0; row < 4; ++row) {
        for (int part = 0; part < 3; ++part) {
            TextState &field = state({rowPart(TariffField::InitTMoneyHH, part), row});
            field.offered = part == 0 ? hoursList() : sixtyList();
            field.text.clear();
            field.selectedInFull = false;
        }
    }
}

void TariffDialogModel::load()
{
    Operation operation(*this);
    captions.clear();
    for (int i = 0; i < table.SlotsInUse(); ++i)
        captions << table.slots[i].EntryName;
    hasEntries = !captions.isEmpty();
    if (!hasEntries)
        captions << NoEntryTabCaption;
    for (int s = 0; s < SlotCount; ++s) {
        working.entries[s] = TariffOf(table.slots[s]);
        working.totals[s] = DialogTotalsOf(table.slots[s]);
    }
    selected = 1;
    recomputingOvertime = false;
    loading = true;
    LoadTab(1);
    connectName = captions.first();
    apply = false;
    changedTabs.fill(false);
    loading = false;
}

void TariffDialogModel::LoadTab(int tab)
{
    Operation operation(*this);
    refilling = false;
    const TariffEntry &tariff = working.entries[tab - 1];
    if (tariff.RateSettingFlag) {
        putText({TariffField::StaticRateMonthMoney}, AmountText(tariff.StaticRateMonthMoney));
        putText({TariffField::StaticRateHour}, AmountText(tariff.StaticRateHour));
        putText({TariffField::StaticRateOverMoney}, AmountText(tariff.StaticRateOverMoney));
        putText({TariffField::NoStaticRateMoney}, AmountText(tariff.NoStaticRateMoney));
        putText({TariffField::TelephoneFixAmountMoney}, AmountText(tariff.TelephoneFixAmountMoney));
        optionRateKind = tariff.RateKind;
        optionStaticOverKind = tariff.StaticOverKind;
        optionNoStaticKind = tariff.NoStaticKind;
        for (int z = 0; z < 4; ++z) {
            optionTelephoneKind[z] = tariff.TelephoneKind[z + 1];
            putText({TariffField::TelephoneTimeValue, z}, AmountText(tariff.TelephoneKindUnit[z + 1]));
            putText({TariffField::TelephoneMoney, z}, AmountText(tariff.TelephoneMoney[z + 1]));
            setFix(z, tariff.TelephoneMoneyFix[z + 1] == 1);
        }
        setNoHoliday(tariff.TelephoneMoneyNoHoliday == 1);
        showRowTime(TariffField::InitHH, 0, qint64(working.totals[tab - 1].RunningTotalTime));
        RebuildInitialRows();
        RecomputeOvertime();
    } else {
        optionRateKind = 0;
        emptyControls();
    }
    putText({TariffField::BudgetMoney}, AmountText(tariff.BudgetMoney));
    checkBudgetHangUp = tariff.BudgetHangUp;
    ShowFramesForRateKind();
    apply = false;
}

void TariffDialogModel::emptyControls()
{
    for (TariffField field : {TariffField::StaticRateMonthMoney, TariffField::StaticRateHour,
                              TariffField::StaticRateOverMoney, TariffField::NoStaticRateMoney,
                              TariffField::TelephoneFixAmountMoney, TariffField::InitHH,
                              TariffField::InitMM, TariffField::InitSS})
        putText({field}, QString());
    optionStaticOverKind = 0;
    optionNoStaticKind = 0;
    for (int z = 0; z < 4; ++z) {
        putText({TariffField::TelephoneTimeValue, z}, QString());
        putText({TariffField::TelephoneMoney, z}, QString());
        optionTelephoneKind[z] = 0;
        setFix(z, false);
    }
    setNoHoliday(false);
    freshInitialRows();
    for (int row = 0; row < 4; ++row)
        setFrame(TariffFrame::FrameInitO, row, false);
    setFrame(TariffFrame::FrameOver, 0, false);
    setFrame(TariffFrame::FrameOverTime, 0, false);
}

void TariffDialogModel::StoreTab(int tab, bool forCommit)
{
    Operation operation(*this);
    const int s = tab - 1;
    TariffEntry &tariff = working.entries[s];
    DialogTotals &totals = working.totals[s];
    const auto readAmount = [&](TariffFieldRef field, bool decidesTariff) {
        const QString &text = state(field).text;
        if (text.isEmpty())
            return 0.0;
        if (decidesTariff)
            tariff.RateSettingFlag = true;
        return ReadFieldNumber(text);
    };
    if (forCommit)
        tariff.RateSettingFlag = false;
    tariff.StaticRateMonthMoney = readAmount({TariffField::StaticRateMonthMoney}, true);
    tariff.RateKind = optionRateKind;
    tariff.StaticRateHour = readAmount({TariffField::StaticRateHour}, false);
    tariff.StaticOverKind = optionStaticOverKind;
    tariff.StaticRateOverMoney = readAmount({TariffField::StaticRateOverMoney}, false);
    tariff.NoStaticKind = optionNoStaticKind;
    tariff.NoStaticRateMoney = readAmount({TariffField::NoStaticRateMoney}, true);
    tariff.TelephoneFixAmountMoney = readAmount({TariffField::TelephoneFixAmountMoney}, false);
    for (int z = 0; z < 4; ++z)
        tariff.TelephoneKind[z + 1] = optionTelephoneKind[z];
    for (int z = 0; z < 4; ++z) {
        tariff.TelephoneKindUnit[z + 1] = number({TariffField::TelephoneTimeValue, z});
        tariff.TelephoneMoney[z + 1] = readAmount({TariffField::TelephoneMoney, z}, true);
        tariff.TelephoneMoneyFix[z + 1] = checkFix[z] ? 1 : 0;
    }
    tariff.TelephoneMoneyNoHoliday = checkNoHoliday ? 1 : 0;
    tariff.BudgetMoney = readAmount({TariffField::BudgetMoney}, false);
    tariff.BudgetHangUp = checkBudgetHangUp;
    storeTimes();
    if (!tariff.RateSettingFlag) {
        // IncludedStaticRate keeps its value.
        clearTariff(tariff);
        totals = {};
    } else if (forCommit) {
        computeMoney(s);
    }
}

void TariffDialogModel::storeTimes()
{
    DialogTotals &record = entry();
    const int kind = optionRateKind;
    record.RunningTotalTime = double(rowTime(TariffField::InitHH));
    for (int row = 0; row < 3; ++row)
        record.RunningZoneTime[row + 1] = double(rowTime(TariffField::InitTMoneyHH, row));
    record.RunningZoneTime[4] =
        Tariff::TelephoneSeparate(kind) ? double(rowTime(TariffField::InitTMoneyHH, 3)) : 0;
    const qint64 over = Tariff::HasMonthlyFee(kind) ? overtime(false) : 0;
    for (int row = 0; row < 4; ++row)
        record.RunningZoneOverTime[row + 1] =
            over > 0 ? double(rowTime(TariffField::InitOverHH, row)) : 0;
}

void TariffDialogModel::computeMoney(int s)
{
    TariffEntry &tariff = working.entries[s];
    DialogTotals &record = working.totals[s];
    if (record.RunningTotalTime == 0)
        tariff.IncludedStaticRate = false;
    ConnectionRecord priced = table.slots[s];
    CopyTariffInto(tariff, priced);
    double overMoney = 0;
    record.RunningTotalMoney = ComputeMoney(priced, record.RunningTotalTime,
                                            record.RunningZoneOverTime, record.RunningTotalTime,
                                            -1, overMoney);
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        const qint32 charge = ComputeMoney(priced, record.RunningTotalTime,
                                           record.RunningZoneOverTime,
                                           record.RunningZoneTime[zone], zone - 1, overMoney);
        record.RunningZoneMoney[zone] = charge + overMoney;
        record.RunningTotalMoney += record.RunningZoneMoney[zone];
    }
}

void TariffDialogModel::NoteTabChanged(bool clearOvertime)
{
    Operation operation(*this);
    if (!loading) {
        changedTabs[slot()] = true;
        apply = true;
    }
    if (clearOvertime)
        entry().RunningZoneOverTime.fill(0);
    const auto empty = [this](TariffField field, int index = 0) {
        return state({field, index}).text.isEmpty();
    };
    const int kind = optionRateKind;
    if (Tariff::HasMonthlyFee(kind)) {
        if (empty(TariffField::StaticRateMonthMoney) || empty(TariffField::StaticRateHour)
            || empty(TariffField::StaticRateOverMoney)) {
            apply = false;
            return;
        }
    } else if (kind == 2 || kind == 3) {
        if (empty(TariffField::NoStaticRateMoney)) {
            apply = false;
            return;
        }
    }
    if (!Tariff::TelephoneSeparate(kind))
        return;
    for (int z = 0; z < 4; ++z) {
        if (z == 3 && checkNoHoliday)
            return;
        if ((!checkFix[z] && empty(TariffField::TelephoneTimeValue, z))
            || empty(TariffField::TelephoneMoney, z)) {
            apply = false;
            return;
        }
    }
}

void TariffDialogModel::ShowFramesForRateKind()
{
    Operation operation(*this);
    const int kind = optionRateKind;
    // A stored kind that no button stands for selects none, and no plan's frames are shown.
    const bool known = kind >= 0 && kind <= 3;
    const bool monthly = Tariff::HasMonthlyFee(kind);
    const bool separateTelephone = Tariff::TelephoneSeparate(kind);
    setFrame(TariffFrame::FrameStatic, 0, monthly);
    setFrame(TariffFrame::FrameNoStatic, 0, known && !monthly);
    setFrame(TariffFrame::FrameTelephone, 0, separateTelephone);
    setFrame(TariffFrame::FrameInitMoney, 0, true);
    setFrame(TariffFrame::FrameInitTHoliday, 0, separateTelephone && !checkNoHoliday);
}

void TariffDialogModel::RebuildInitialRows()
{
    Operation operation(*this);
    const qint64 h = qint64(number({TariffField::InitHH}));
    const qint64 m = qint64(number({TariffField::InitMM}));
    const qint64 s = qint64(number({TariffField::InitSS}));
    // Every row offers at most the total.
    const std::array<QStringList, 3> offered {
        countingList(0, int(h)), h == 0 ? countingList(0, int(m)) : sixtyList(),
        h == 0 && m == 0 ? countingList(0, int(s)) : sixtyList()};
    const DialogTotals &record = entry();
    for (int row = 0; row < 4; ++row)
        offerRow(TariffField::InitTMoneyHH, row, offered, qint64(record.RunningZoneTime[row + 1]));
}

void TariffDialogModel::ClipInitialRow(int row)
{
    Operation operation(*this);
    if (refilling)
        return;
    const qint64 total = rowTime(TariffField::InitHH);
    qint64 sum = 0;
    for (int r = 0; r <= lastShownInitialRow(); ++r)
        sum += rowTime(TariffField::InitTMoneyHH, r);
    if (sum <= total)
        return;
    // A row never takes more than what the other rows leave of the total.
    const qint64 others = sum - rowTime(TariffField::InitTMoneyHH, row);
    showRowTime(TariffField::InitTMoneyHH, row, others <= total ? total - others : 0);
}

void TariffDialogModel::RecomputeOvertime()
{
    Operation operation(*this);
    if (refilling)
        return;
    recomputingOvertime = true;
    const auto done = qScopeGuard([this] { recomputingOvertime = false; });
    const auto hideBoth = [this] {
        setFrame(TariffFrame::FrameOver, 0, false);
        setFrame(TariffFrame::FrameOverTime, 0, false);
    };
    const int kind = optionRateKind;
    if (!Tariff::HasMonthlyFee(kind)) {
        hideBoth();
        return;
    }
    const qint64 over = overtime(false);
    if (over <= 0) {
        hideBoth();
        return;
    }
    const Split overParts = split(over);
    overLabels = {QString::number(overParts.hours), QString::number(overParts.minutes),
                  QString::number(overParts.seconds)};
    double distributed = 0;
    for (int row = 0; row < 4; ++row) {
        for (int part = 0; part < 3; ++part)
            distributed += number({rowPart(TariffField::InitTMoneyHH, part), row});
    }
    if (distributed == 0) {
        setFrame(TariffFrame::FrameOver, 0, true);
        setFrame(TariffFrame::FrameOverTime, 0, false);
        return;
    }
    const DialogTotals &record = entry();
    for (int row = 0; row < 4; ++row) {
        const qint64 share = rowTime(TariffField::InitTMoneyHH, row);
        offerRow(TariffField::InitOverHH, row,
                 {countingList(0, int(share <= over ? split(share).hours : overParts.hours)),
                  over < 3600 ? countingList(0, int(overParts.minutes)) : sixtyList(),
                  over < 60 ? countingList(0, int(overParts.seconds)) : sixtyList()},
                 qint64(record.RunningZoneOverTime[row + 1]));
        setFrame(TariffFrame::FrameInitO, row, share != 0);
    }
    if (kind == 0 || checkNoHoliday)
        setFrame(TariffFrame::FrameInitO, 3, false);
    setFrame(TariffFrame::FrameOver, 0, true);
    setFrame(TariffFrame::FrameOverTime, 0, true);
}

void TariffDialogModel::ClipOvertimeRow(int row)
{
    Operation operation(*this);
    if (refilling || recomputingOvertime)
        return;
    const qint64 over = overtime(true);
    qint64 sum = 0;
    for (int r = 0; r <= lastShownOvertimeRow(); ++r)
        sum += rowTime(TariffField::InitOverHH, r);
    qint64 share = rowTime(TariffField::InitOverHH, row);
    if (sum > over) {
        const qint64 others = sum - share;
        share = others <= over ? over - others : 0;
        showRowTime(TariffField::InitOverHH, row, share);
    }
    // The share is kept at once, so a later rebuild of the rows shows it again.
    entry().RunningZoneOverTime[row + 1] = double(share);
}

void TariffDialogModel::CompleteInitialRows()
{
    Operation operation(*this);
    const qint64 total = rowTime(TariffField::InitHH);
    const int last = lastShownInitialRow();
    qint64 before = 0;
    for (int r = 0; r < last; ++r)
        before += rowTime(TariffField::InitTMoneyHH, r);
    if (before + rowTime(TariffField::InitTMoneyHH, last) < total) {
        showRowTime(TariffField::InitTMoneyHH, last, total - before);
        initialRowChanged(last);
    }
    CompleteOvertimeRows();
}

void TariffDialogModel::CompleteOvertimeRows()
{
    Operation operation(*this);
    if (recomputingOvertime)
        return;
    const qint64 over = overtime(true);
    const int last = lastShownOvertimeRow();
    qint64 sum = 0;
    for (int r = 0; r <= last; ++r)
        sum += rowTime(TariffField::InitOverHH, r);
    if (sum >= over)
        return;
    qint64 remaining = over - sum;
    DialogTotals &record = entry();
    for (int row = 3; row >= 0; --row) {
        if (!frameShown(TariffFrame::FrameInitO, row))
            continue;
        const qint64 current = rowTime(TariffField::InitOverHH, row);
        const qint64 share = rowTime(TariffField::InitTMoneyHH, row);
        if (current + remaining <= share) {
            showRowTime(TariffField::InitOverHH, row, current + remaining);
            record.RunningZoneOverTime[row + 1] = double(current + remaining);
            return;
        }
        showRowTime(TariffField::InitOverHH, row, share);
        record.RunningZoneOverTime[row + 1] = double(share);
        remaining -= share - current;
    }
}

bool TariffDialogModel::ZoneChargeCheck()
{
    if (!frameShown(TariffFrame::FrameTelephone))
        return true;
    for (int z = 0; z < 4; ++z) {
        if (checkFix[z] || !state({TariffField::TelephoneMoney, z}).text.isEmpty())
            continue;
        if (z == 3 && checkNoHoliday)
            continue;
        Q_EMIT focusRequested({TariffField::TelephoneMoney, z});
        return false;
    }
    return true;
}

void TariffDialogModel::CommitEntry(int tab)
{
    Operation operation(*this);
    const int s = tab - 1;
    TariffEntry &tariff = working.entries[s];
    ConnectionRecord &record = table.slots[s];
    if (tariff.RateSettingFlag && !tariff.IncludedStaticRate) {
        const QDateTime now = clock.now();
        if (tariff.RateKind != 2)
            StampLastAccess(record, now);
        ConnectionRecord booked = record;
        CopyTariffInto(tariff, booked);
        AddOpeningChargeRows(log, booked, now);
        tariff.IncludedStaticRate = true;
    }
    CopyTariffInto(tariff, record);
    CopyTotalsInto(working.totals[s], record);
    CommitRunningCopies(record);
    SaveConnectionRecord(table, s, store, clock);
}

void TariffDialogModel::setFix(int zone, bool ticked)
{
    checkFix[zone] = ticked;
    setFrame(TariffFrame::FrameTelephoneRateKind, zone, !ticked);
    if (!loading)
        NoteTabChanged(false);
}

void TariffDialogModel::setNoHoliday(bool ticked)
{
    checkNoHoliday = ticked;
    if (ticked && frameShown(TariffFrame::FrameHoliday)) {
        for (int part = 0; part < 3; ++part) {
            const TariffFieldRef field {rowPart(TariffField::InitTMoneyHH, part), 3};
            putText(field, state(field).offered.first());
        }
        initialRowChanged(3);
    }
    setFrame(TariffFrame::FrameInitTHoliday, 0, !ticked);
    setFrame(TariffFrame::FrameHoliday, 0, !ticked);
    if (!loading) {
        NoteTabChanged(true);
        RecomputeOvertime();
    }
}

void TariffDialogModel::initialRowChanged(int row)
{
    if (loading)
        return;
    ClipInitialRow(row);
    NoteTabChanged(true);
    RecomputeOvertime();
}

void TariffDialogModel::totalChanged()
{
    refilling = true;
    if (!loading) {
        entry().RunningZoneTime.fill(0);
        for (int row = 0; row < 4; ++row) {
            for (int part = 0; part < 3; ++part) {
                const TariffFieldRef field {rowPart(TariffField::InitTMoneyHH, part), row};
                putText(field, state(field).offered.first());
            }
        }
        NoteTabChanged(true);
    }
    refilling = false;
    RebuildInitialRows();
    if (!loading)
        RecomputeOvertime();
}

void TariffDialogModel::edit(TariffFieldRef field, const QString &typed, bool picked)
{
    switch (field.field) {
    case TariffField::StaticRateMonthMoney:
    case TariffField::StaticRateOverMoney:
    case TariffField::TelephoneFixAmountMoney:
    case TariffField::TelephoneMoney:
    case TariffField::BudgetMoney:
        putText(field, typed);
        if (!loading)
            NoteTabChanged(false);
        return;
    case TariffField::NoStaticRateMoney:
    case TariffField::TelephoneTimeValue:
        putText(field, typed);
        if (!loading && IsNumberText(state(field).text))
            NoteTabChanged(false);
        return;
    case TariffField::StaticRateHour:
        putText(field, typed);
        if (!loading) {
            NoteTabChanged(picked);
            RecomputeOvertime();
        }
        return;
    default:
        break;
    }
    // The time editors: a text they refuse is replaced by the first offered value, which
    // then counts as the change, so the distributions never exceed what the fields show.
    TextState &target = state(field);
    const int limit = field.field == TariffField::InitHH ? 999
        : field.field == TariffField::InitMM || field.field == TariffField::InitSS ? 59
                                                                                 : 999999;
    target.text = typed;
    target.selectedInFull = false;
    if (!picked && !IsWholeNumberUpTo(typed, limit)) {
        target.text = target.offered.value(0, QStringLiteral("0"));
        selectInFull(field);
    }
    if (field.field <= TariffField::InitSS) {
        totalChanged();
    } else if (field.field <= TariffField::InitTMoneySS) {
        initialRowChanged(field.index);
    } else if (!loading) {
        ClipOvertimeRow(field.index);
        NoteTabChanged(false);
    }
}

void TariffDialogModel::typeText(TariffField field, int index, const QString &text)
{
    Operation operation(*this);
    edit({field, IsPerZone(field) ? index : 0}, text, false);
}

void TariffDialogModel::pickText(TariffField field, int index, const QString &text)
{
    Operation operation(*this);
    edit({field, IsPerZone(field) ? index : 0}, text, true);
}

void TariffDialogModel::clickNoStaticRateMoney()
{
    Operation operation(*this);
    if (!loading && IsNumberText(text(TariffField::NoStaticRateMoney)))
        NoteTabChanged(false);
}

void TariffDialogModel::chooseRateKind(int kind)
{
    Operation operation(*this);
    optionRateKind = kind;
    if (loading)
        return;
    ShowFramesForRateKind();
    RecomputeOvertime();
    NoteTabChanged(false);
}

void TariffDialogModel::chooseStaticOverKind(int kind)
{
    Operation operation(*this);
    optionStaticOverKind = kind;
    if (!loading)
        NoteTabChanged(false);
}

void TariffDialogModel::chooseNoStaticKind(int kind)
{
    Operation operation(*this);
    optionNoStaticKind = kind;
    if (!loading)
        NoteTabChanged(false);
}

void TariffDialogModel::chooseTelephoneKind(int zone, int kind)
{
    Operation operation(*this);
    optionTelephoneKind[zone] = kind;
    // Every zone's unit reports its change, so OK never drops it silently.
    if (!loading)
        NoteTabChanged(false);
}

void TariffDialogModel::tickFix(int zone, bool ticked)
{
    Operation operation(*this);
    setFix(zone, ticked);
}

void TariffDialogModel::tickNoHoliday(bool ticked)
{
    Operation operation(*this);
    setNoHoliday(ticked);
}

void TariffDialogModel::tickBudgetHangUp(bool ticked)
{
    Operation operation(*this);
    checkBudgetHangUp = ticked;
    if (!loading)
        NoteTabChanged(false);
}

void TariffDialogModel::switchToTab(int tab)
{
    Operation operation(*this);
    if (tab == selected || tab < 1 || tab > captions.size())
        return;
    if (!loading) {
        StoreTab(selected, false);
        connectName = captions[selected - 1];
    }
    selected = tab;
    loading = true;
    LoadTab(tab);
    connectName = captions[tab - 1];
    NoteTabChanged(false);
    loading = false;
}

bool TariffDialogModel::mayCommit()
{
    if (!hasEntries)
        return false;
    CompleteInitialRows();
    return ZoneChargeCheck();
}

void TariffDialogModel::commitTab(int tab, bool &separatorAdded)
{
    const TariffEntry &tariff = working.entries[tab - 1];
    if (tab == selected)
        StoreTab(tab, true);
    else if (tariff.RateSettingFlag && !tariff.IncludedStaticRate)
        // The fees about to be booked count in the month total whichever tab is in front.
        computeMoney(tab - 1);
    if (!tariff.IncludedStaticRate)
        AddMonthSeparator(log, separatorAdded);
    CommitEntry(tab);
}

bool TariffDialogModel::pressOk()
{
    Operation operation(*this);
    if (!mayCommit())
        return false;
    bool separatorAdded = false;
    for (int tab = 1; tab <= captions.size(); ++tab) {
        if (changedTabs[tab - 1])
            commitTab(tab, separatorAdded);
    }
    return true;
}

void TariffDialogModel::pressApply()
{
    Operation operation(*this);
    if (!mayCommit())
        return;
    if (changedTabs[slot()]) {
        bool separatorAdded = false;
        commitTab(selected, separatorAdded);
        changedTabs[slot()] = false;
    }
    apply = false;
}

void TariffDialogModel::pressResetAll()
{
    Operation operation(*this);
    loading = true;
    // The selected rate kind, IncludedStaticRate and the budget stay.
    TariffEntry &tariff = working.entries[slot()];
    const int kind = tariff.RateKind;
    clearTariff(tariff);
    tariff.RateKind = kind;
    entry() = {};
    emptyControls();
    ShowFramesForRateKind();
    connectName = captions[selected - 1];
    changedTabs[slot()] = true;
    apply = true;
    loading = false;
}

void TariffDialogModel::pressResetTime()
{
    Operation operation(*this);
    loading = true;
    for (TariffField field : {TariffField::InitHH, TariffField::InitMM, TariffField::InitSS})
        edit({field}, state({field}).offered.first(), true);
    loading = false;
    NoteTabChanged(false);
    setFrame(TariffFrame::FrameOver, 0, false);
    setFrame(TariffFrame::FrameOverTime, 0, false);
}
