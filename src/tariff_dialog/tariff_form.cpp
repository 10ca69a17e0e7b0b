/*
 * Holds the state of every control on the selected tab: texts, offered lists, full-selection
 * marks, choices, ticks and frame visibility. It announces changes through the fieldChanged,
 * choicesChanged, framesChanged and overtimeChanged signals. state() and frame() map a field or
 * frame reference onto its member. A time-editor field is found by its row kind plus a part offset
 * of 0 to 2 from that row's hours field, so the HH, MM, SS enumerators must stay consecutive and
 * in that order. putText is the display path with per-field checks, and enter is the user path
 * that tells the model how to react.
 */
#include "tariff_form.h"

#include "tariff_input_rules.h"

#include <utility>

namespace {

// The first field of a row of time editors, and which part of its row a field is.
TariffField hoursFieldOf(TimeRow kind)
{
    switch (kind) {
    case TimeRow::Total: return TariffField::InitHH;
    case TimeRow::InitialShare: return TariffField::InitTMoneyHH;
    case TimeRow::OvertimeShare: return TariffField::InitOverHH;
    }
    // Reached only for a value outside the enumeration.
    return TariffField::InitHH;
}

TariffFieldRef rowPart(TimeRow kind, int row, int part)
{
    // The part is added to the hours field. For example, InitialShare part 2 gives InitTMoneyHH +
    // 2, which is InitTMoneySS.
    return {static_cast<TariffField>(static_cast<int>(hoursFieldOf(kind)) + part), row};
}

// A time split as the editors show it: hours, minutes, seconds.
std::array<qint64, 3> split(qint64 seconds)
{
    // For example, 3725 seconds splits into 1, 2 and 5.
    return {seconds / 3600, (seconds % 3600) / 60, seconds % 60};
}

// The value shown, or empty when it is not offered.
QString offeredText(const QStringList &offered, qint64 value)
{
    const QString text = QString::number(value);
    // A value the list does not offer is shown as an empty field.
    return offered.contains(text) ? text : QString();
}

} // namespace

QStringList CountingList(int from, int to)
{
    QStringList list;
    for (int value = from; value <= to; ++value)
        list << QString::number(value);
    return list;
}

const QStringList &HoursList()
{
    // 0 to 25, then the tens from 30 to 100, for 34 entries in all.
    static const QStringList list =
        CountingList(0, 25) + QStringList {"30", "40", "50", "60", "70", "80", "90", "100"};
    return list;
}

const QStringList &SixtyList()
{
    static const QStringList list = CountingList(0, 59);
    return list;
}

bool IsPerZone(TariffField field)
{
    // The range test depends on every share field lying between InitTMoneyHH and InitOverSS in the
    // enumeration.
    return field == TariffField::TelephoneTimeValue || field == TariffField::TelephoneMoney
        || (field >= TariffField::InitTMoneyHH && field <= TariffField::InitOverSS);
}

TariffForm::TariffForm()
{
    // Units are offered from 1 to 60, so the first offered unit, which putText puts in for a
    // non-number, is 1.
    staticRateHour_.offered = CountingList(0, 50);
    for (TextState &unit : telephoneTimeValue_)
        unit.offered = CountingList(1, 60);
    total_.hours.offered = HoursList();
    total_.minutes.offered = SixtyList();
    total_.seconds.offered = SixtyList();
    freshInitialRows();
}

TariffForm::TimeEditors &TariffForm::timeEditors(TimeRow kind, int row)
{
    // The non-const overloads forward to the const ones and cast the result back; the members
    // themselves are non-const.
    return const_cast<TimeEditors &>(std::as_const(*this).timeEditors(kind, row));
}

const TariffForm::TimeEditors &TariffForm::timeEditors(TimeRow kind, int row) const
{
    switch (kind) {
    // row selects the share row. The total has only one row, so row is ignored for it.
    case TimeRow::InitialShare: return initialShares_[row];
    case TimeRow::OvertimeShare: return overtimeShares_[row];
    case TimeRow::Total: break;
    }
    return total_;
}

TariffForm::TextState &TariffForm::state(TariffFieldRef field)
{
    return const_cast<TextState &>(std::as_const(*this).state(field));
}

const TariffForm::TextState &TariffForm::state(TariffFieldRef field) const
{
    const auto part = [this, field](TimeRow kind) -> const TextState & {
        const TimeEditors &row = timeEditors(kind, field.index);
        const int offset = int(field.field) - int(hoursFieldOf(kind));
        // Offset 0 is the hours, 1 the minutes, and anything else the seconds.
        return offset == 0 ? row.hours : offset == 1 ? row.minutes : row.seconds;
    };
    switch (field.field) {
    case TariffField::StaticRateMonthMoney: return staticRateMonthMoney_;
    case TariffField::StaticRateHour: return staticRateHour_;
    case TariffField::StaticRateOverMoney: return staticRateOverMoney_;
    case TariffField::NoStaticRateMoney: return noStaticRateMoney_;
    case TariffField::TelephoneFixAmountMoney: return telephoneFixAmountMoney_;
    case TariffField::BudgetMoney: return budgetMoney_;
    case TariffField::TelephoneTimeValue: return telephoneTimeValue_[field.index];
    case TariffField::TelephoneMoney: return telephoneMoney_[field.index];
    case TariffField::InitHH:
    case TariffField::InitMM:
    case TariffField::InitSS: return part(TimeRow::Total);
    case TariffField::InitTMoneyHH:
    case TariffField::InitTMoneyMM:
    case TariffField::InitTMoneySS: return part(TimeRow::InitialShare);
    case TariffField::InitOverHH:
    case TariffField::InitOverMM:
    case TariffField::InitOverSS: return part(TimeRow::OvertimeShare);
    }
    return budgetMoney_;
}

bool &TariffForm::frame(TariffFrame kind, int index)
{
    return const_cast<bool &>(std::as_const(*this).frame(kind, index));
}

const bool &TariffForm::frame(TariffFrame frame, int index) const
{
    switch (frame) {
    case TariffFrame::FrameStatic: return frameStatic_;
    case TariffFrame::FrameNoStatic: return frameNoStatic_;
    case TariffFrame::FrameTelephone: return frameTelephone_;
    case TariffFrame::FrameHoliday: return frameHoliday_;
    case TariffFrame::FrameTelephoneRateKind: return frameTelephoneRateKind_[index];
    case TariffFrame::FrameInitMoney: return frameInitMoney_;
    case TariffFrame::FrameInitTHoliday: return frameInitTHoliday_;
    case TariffFrame::FrameOver: return frameOver_;
    case TariffFrame::FrameOverTime: return frameOverTime_;
    case TariffFrame::FrameInitO: return frameInitO_[index];
    }
    return frameStatic_;
}

bool TariffForm::frameShown(TariffFrame kind, int index) const
{
    return frame(kind, index);
}

void TariffForm::setFrame(TariffFrame kind, int index, bool shown)
{
    bool &target = frame(kind, index);
    // framesChanged is emitted only when the visibility really changes.
    if (target == shown)
        return;
    target = shown;
    Q_EMIT framesChanged();
}

double TariffForm::number(TariffFieldRef field) const
{
    return ReadFieldNumber(state(field).text);
}

qint64 TariffForm::rowTime(TimeRow kind, int row) const
{
    // For example, 1, 30 and 15 give 3600 + 1800 + 15 = 5415 seconds.
    return qint64(3600 * number(rowPart(kind, row, 0)) + 60 * number(rowPart(kind, row, 1))
                  + number(rowPart(kind, row, 2)));
}

QList<TariffFieldRef> TariffForm::takeSelections()
{
    // Hands over the list and leaves it empty.
    return std::exchange(selections_, {});
}

void TariffForm::selectInFull(TariffFieldRef field)
{
    state(field).selectedInFull = true;
    // A field is listed once, at the place of its latest selection.
    selections_.removeAll(field);
    selections_ << field;
}

void TariffForm::putText(TariffFieldRef field, const QString &text)
{
    TextState &target = state(field);
    target.text = text;
    // The mark is reset first, so only the check below can set it again.
    target.selectedInFull = false;
    switch (field.field) {
    case TariffField::StaticRateMonthMoney:
    case TariffField::StaticRateHour:
    case TariffField::StaticRateOverMoney:
    case TariffField::NoStaticRateMoney:
    case TariffField::TelephoneFixAmountMoney:
    case TariffField::BudgetMoney:
        // A money text that is not a number is kept but selected in full.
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
            // The first offered unit replaces the text before the field is selected in full.
            target.text = target.offered.first();
            selectInFull(field);
        }
        break;
    default:
        break;
    }
    Q_EMIT fieldChanged(field);
}

void TariffForm::showFirstOffered(TariffFieldRef field)
{
    // The field must offer at least one value.
    putText(field, state(field).offered.first());
}

FieldReaction TariffForm::enter(TariffFieldRef field, const QString &typed, bool picked)
{
    switch (field.field) {
    case TariffField::StaticRateMonthMoney:
    case TariffField::StaticRateOverMoney:
    case TariffField::TelephoneFixAmountMoney:
    case TariffField::TelephoneMoney:
    case TariffField::BudgetMoney:
        putText(field, typed);
        return FieldReaction::NoteChange;
    case TariffField::NoStaticRateMoney:
    case TariffField::TelephoneTimeValue:
        putText(field, typed);
        return IsNumberText(state(field).text) ? FieldReaction::NoteChange : FieldReaction::None;
    case TariffField::StaticRateHour:
        putText(field, typed);
        return FieldReaction::IncludedHoursChanged;
    default:
        break;
    }
    // The time editors: a text they refuse is replaced by the first offered value, which
    // then counts as the change, so the distributions never exceed what the fields show.
    TextState &target = state(field);
    // InitHH allows up to 999, InitMM and InitSS up to 59, and every share-row part up to 999999.
    // Picked values are not checked.
    const int limit = field.field == TariffField::InitHH ? 999
        : field.field == TariffField::InitMM || field.field == TariffField::InitSS ? 59
                                                                                 : 999999;
    target.text = typed;
    target.selectedInFull = false;
    if (!picked && !IsWholeNumberUpTo(typed, limit)) {
        // Falls back to "0" when the field offers nothing.
        target.text = target.offered.value(0, QStringLiteral("0"));
        selectInFull(field);
    }
    Q_EMIT fieldChanged(field);
    // The reaction follows the enumeration order: the total's fields up to InitSS, then the
    // initial shares up to InitTMoneySS, then the overtime shares.
    if (field.field <= TariffField::InitSS)
        return FieldReaction::TotalChanged;
    if (field.field <= TariffField::InitTMoneySS)
        return FieldReaction::InitialShareChanged;
    return FieldReaction::OvertimeShareChanged;
}

void TariffForm::showRowTime(TimeRow kind, int row, qint64 seconds)
{
    const std::array<qint64, 3> parts = split(seconds);
    // The time fields fall into putText's default case, so the split values are shown unchecked.
    for (int part = 0; part < 3; ++part)
        putText(rowPart(kind, row, part), QString::number(parts[part]));
}

void TariffForm::offerRow(TimeRow kind, int row, const std::array<QStringList, 3> &offered,
                          qint64 seconds)
{
    const std::array<qint64, 3> values = split(seconds);
    for (int part = 0; part < 3; ++part) {
        const TariffFieldRef ref = rowPart(kind, row, part);
        TextState &field = state(ref);
        field.offered = offered[part];
        // The text is set directly rather than through putText, so a value missing from the new
        // list leaves the field empty.
        field.text = offeredText(field.offered, values[part]);
        field.selectedInFull = false;
        Q_EMIT fieldChanged(ref);
    }
}

void TariffForm::freshInitialRows()
{
    for (int row = 0; row < 4; ++row) {
        for (int part = 0; part < 3; ++part) {
            const TariffFieldRef ref = rowPart(TimeRow::InitialShare, row, part);
            TextState &field = state(ref);
            // Each of the four rows gets the hours list for its first part and 0 to 59 for the
            // others, with empty texts.
            field.offered = part == 0 ? HoursList() : SixtyList();
            field.text.clear();
            field.selectedInFull = false;
            Q_EMIT fieldChanged(ref);
        }
    }
}

void TariffForm::setRateKind(int kind)
{
    rateKind_ = kind;
    Q_EMIT choicesChanged();
}

void TariffForm::setStaticOverKind(int kind)
{
    staticOverKind_ = kind;
    Q_EMIT choicesChanged();
}

void TariffForm::setNoStaticKind(int kind)
{
    noStaticKind_ = kind;
    Q_EMIT choicesChanged();
}

void TariffForm::setTelephoneKind(int zone, int kind)
{
    telephoneKind_[zone] = kind;
    Q_EMIT choicesChanged();
}

void TariffForm::tickFix(int zone, bool ticked)
{
    fix_[zone] = ticked;
    Q_EMIT choicesChanged();
    // A fixed zone hides its telephone rate-kind frame.
    setFrame(TariffFrame::FrameTelephoneRateKind, zone, !ticked);
}

bool TariffForm::tickNoHoliday(bool ticked)
{
    noHoliday_ = ticked;
    Q_EMIT choicesChanged();
    // The holiday row is reset only when no-holiday is ticked while the holiday frame is still
    // shown. The true result tells the caller that row 3 changed.
    if (!ticked || !frameHoliday_)
        return false;
    for (TariffField part : {TariffField::InitTMoneyHH, TariffField::InitTMoneyMM,
                             TariffField::InitTMoneySS})
        showFirstOffered({part, 3});
    return true;
}

void TariffForm::showHolidayZone(bool shown)
{
    setFrame(TariffFrame::FrameInitTHoliday, 0, shown);
    setFrame(TariffFrame::FrameHoliday, 0, shown);
}

void TariffForm::showTariff(const TariffEntry &tariff)
{
    putText({TariffField::StaticRateMonthMoney}, AmountText(tariff.StaticRateMonthMoney));
    putText({TariffField::StaticRateHour}, AmountText(tariff.StaticRateHour));
    putText({TariffField::StaticRateOverMoney}, AmountText(tariff.StaticRateOverMoney));
    putText({TariffField::NoStaticRateMoney}, AmountText(tariff.NoStaticRateMoney));
    putText({TariffField::TelephoneFixAmountMoney}, AmountText(tariff.TelephoneFixAmountMoney));
    setRateKind(tariff.RateKind);
    setStaticOverKind(tariff.StaticOverKind);
    setNoStaticKind(tariff.NoStaticKind);
    for (int z = 0; z < 4; ++z) {
        // The tariff's zone arrays are 1-based.
        setTelephoneKind(z, tariff.TelephoneKind[z + 1]);
        putText({TariffField::TelephoneTimeValue, z}, AmountText(tariff.TelephoneKindUnit[z + 1]));
        putText({TariffField::TelephoneMoney, z}, AmountText(tariff.TelephoneMoney[z + 1]));
        tickFix(z, tariff.TelephoneMoneyFix[z + 1] == 1);
    }
    const bool noHoliday = tariff.TelephoneMoneyNoHoliday == 1;
    // This runs before showHolidayZone, so the holiday frame it tests still has its old state; the
    // result is ignored here.
    tickNoHoliday(noHoliday);
    showHolidayZone(!noHoliday);
}

void TariffForm::clear()
{
    // The three parts of the total time are emptied along with the money fields.
    for (TariffField field : {TariffField::StaticRateMonthMoney, TariffField::StaticRateHour,
                              TariffField::StaticRateOverMoney, TariffField::NoStaticRateMoney,
                              TariffField::TelephoneFixAmountMoney, TariffField::InitHH,
                              TariffField::InitMM, TariffField::InitSS})
        putText({field}, QString());
    setStaticOverKind(0);
    setNoStaticKind(0);
    for (int z = 0; z < 4; ++z) {
        putText({TariffField::TelephoneTimeValue, z}, QString());
        putText({TariffField::TelephoneMoney, z}, QString());
        setTelephoneKind(z, 0);
        tickFix(z, false);
    }
    // Unticking never touches the rows, so this only resets the tick.
    tickNoHoliday(false);
    showHolidayZone(true);
    // The initial rows are emptied and re-offered, and every overtime frame is hidden.
    freshInitialRows();
    for (int row = 0; row < 4; ++row)
        setFrame(TariffFrame::FrameInitO, row, false);
    setFrame(TariffFrame::FrameOver, 0, false);
    setFrame(TariffFrame::FrameOverTime, 0, false);
}

void TariffForm::setBudgetHangUp(bool ticked)
{
    budgetHangUp_ = ticked;
    Q_EMIT choicesChanged();
}

void TariffForm::showOvertime(qint64 seconds)
{
    const std::array<qint64, 3> parts = split(seconds);
    // The overtime labels are held as hours, minutes and seconds, split the same way as the
    // editors.
    for (int part = 0; part < 3; ++part)
        overLabels_[part] = QString::number(parts[part]);
    Q_EMIT overtimeChanged();
}
