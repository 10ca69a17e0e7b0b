/*
 * Keeps a working copy of every slot's tariff and totals, which load() fills from the connection
 * table, and mirrors only the selected tab into the form. LoadTab fills the form from the working
 * copy, and StoreTab reads it back on a tab switch or a commit. Both reach the totals through
 * entry(), so selected must already name the tab they handle. User actions go through the form's
 * enter and set methods; react() dispatches the FieldReaction they return, and NoteTabChanged
 * marks the tab changed and decides whether Apply is enabled. The loading flag keeps the model's
 * own filling of the form from counting as an edit.
 */
#include "tariff_dialog_model.h"

#include "tariff_dialog_texts.h"
#include "tariff_input_rules.h"

namespace {

// An emptied tariff; the user's budget is no part of it and stays.
void clearTariff(Tariff &tariff)
{
    // A default-constructed Tariff is the emptied value; the two budget fields are copied in from
    // the old tariff before it is overwritten.
    Tariff cleared;
    cleared.BudgetMoney = tariff.BudgetMoney;
    cleared.BudgetHangUp = tariff.BudgetHangUp;
    tariff = cleared;
}

} // namespace

// The commit helper gets the same table, store, log and clock; the table reference itself is kept
// for load().
TariffDialogModel::TariffDialogModel(ConnectionTable &table, SettingsStore &store,
                                     ConnectionLog &log, const Clock &clock, QObject *parent)
    : QObject(parent), table(table), commits(table, store, log, clock)
{
}

void TariffDialogModel::load()
{
    // One caption per slot in use. When there are none, a single placeholder caption keeps one
    // tab, so captions.first() below always has an element and hasEntries stays false to disable
    // OK and the editors.
    captions.clear();
    for (int i = 0; i < table.SlotsInUse(); ++i)
        captions << table.slots[i].EntryName;
    hasEntries = !captions.isEmpty();
    if (!hasEntries)
        captions << NoEntryTabCaption;
    // Every one of the SlotCount slots is copied, not only those in use.
    for (int s = 0; s < SlotCount; ++s) {
        working.entries[s] = TariffOf(table.slots[s]);
        working.totals[s] = DialogTotalsOf(table.slots[s]);
    }
    // Tab 1 is selected before LoadTab, because LoadTab and the distribution read the totals
    // through entry(). loading stays true so reactions raised while filling are not taken as
    // edits.
    selected = 1;
    loading = true;
    LoadTab(1);
    connectName = captions.first();
    apply = false;
    // Cleared after LoadTab, so nothing the filling touched counts as changed.
    changedTabs.fill(false);
    loading = false;
    Q_EMIT tabsChanged();
    Q_EMIT buttonsChanged();
    Q_EMIT settled();
}

void TariffDialogModel::LoadTab(int tab)
{
    // tab counts from 1, so tab 1 reads slot 0.
    const TariffEntry &tariff = working.entries[tab - 1];
    // Without RateSettingFlag the slot has no tariff: the form is emptied with rate kind 0 and no
    // time rows are rebuilt.
    if (tariff.RateSettingFlag) {
        form_.showTariff(tariff);
        // The total row shows the running total; the initial and overtime rows are then rebuilt
        // from the selected slot's totals.
        form_.showRowTime(TimeRow::Total, 0, qint64(working.totals[tab - 1].RunningTotalTime));
        distribution.RebuildInitialRows(entry());
        distribution.RecomputeOvertime(entry());
    } else {
        form_.setRateKind(0);
        form_.clear();
    }
    // The budget is shown in both branches because it is kept apart from the tariff.
    form_.putText({TariffField::BudgetMoney}, AmountText(tariff.BudgetMoney));
    form_.setBudgetHangUp(tariff.BudgetHangUp);
    ShowFramesForRateKind();
    // A freshly loaded tab always starts with Apply off.
    setApply(false);
}

void TariffDialogModel::StoreTab(int tab, bool forCommit)
{
    const int s = tab - 1;
    TariffEntry &tariff = working.entries[s];
    // An empty field reads as 0. A filled field marked as deciding the tariff sets
    // RateSettingFlag, so the tariff counts as set once the month fee, the flat rate or any zone
    // charge is filled.
    const auto readAmount = [&](TariffFieldRef field, bool decidesTariff) {
        if (form_.isEmpty(field))
            return 0.0;
        if (decidesTariff)
            tariff.RateSettingFlag = true;
        return form_.number(field);
    };
    // For a commit the flag is recomputed from the form alone. On a plain tab switch it keeps its
    // earlier value, so emptying every field and switching tabs leaves the flag set until OK or
    // Apply.
    if (forCommit)
        tariff.RateSettingFlag = false;
    tariff.StaticRateMonthMoney = readAmount({TariffField::StaticRateMonthMoney}, true);
    tariff.RateKind = form_.rateKind();
    tariff.StaticRateHour = readAmount({TariffField::StaticRateHour}, false);
    tariff.StaticOverKind = form_.staticOverKind();
    tariff.StaticRateOverMoney = readAmount({TariffField::StaticRateOverMoney}, false);
    tariff.NoStaticKind = form_.noStaticKind();
    tariff.NoStaticRateMoney = readAmount({TariffField::NoStaticRateMoney}, true);
    tariff.TelephoneFixAmountMoney = readAmount({TariffField::TelephoneFixAmountMoney}, false);
    // The tariff's zone arrays are indexed 1 to 4, while the form's zones are 0 to 3.
    for (int z = 0; z < 4; ++z)
        tariff.TelephoneKind[z + 1] = form_.telephoneKind(z);
    for (int z = 0; z < 4; ++z) {
        // The unit is read with number() directly, so it never decides whether a tariff is set.
        tariff.TelephoneKindUnit[z + 1] = form_.number({TariffField::TelephoneTimeValue, z});
        tariff.TelephoneMoney[z + 1] = readAmount({TariffField::TelephoneMoney, z}, true);
        tariff.TelephoneMoneyFix[z + 1] = form_.fixTicked(z) ? 1 : 0;
    }
    tariff.TelephoneMoneyNoHoliday = form_.noHolidayTicked() ? 1 : 0;
    tariff.BudgetMoney = readAmount({TariffField::BudgetMoney}, false);
    tariff.BudgetHangUp = form_.budgetHangUpTicked();
    // The distribution writes its time rows into the selected slot's totals, which is why callers
    // store a tab only while it is still selected.
    distribution.storeTimes(entry());
    // With no tariff left, the slot is emptied except for its budget, and its totals are zeroed.
    if (!tariff.RateSettingFlag) {
        // IncludedStaticRate keeps its value.
        clearTariff(tariff);
        working.totals[s] = {};
    } else if (forCommit) {
        commits.computeMoney(working, s);
    }
}

void TariffDialogModel::NoteTabChanged(bool clearOvertime)
{
    // Starts from the current Apply state. While loading, the tab is not marked, and Apply can
    // only stay on or go off.
    bool enabled = apply;
    if (!loading) {
        changedTabs[slot()] = true;
        enabled = true;
    }
    if (clearOvertime)
        entry().RunningZoneOverTime.fill(0);
    const auto filled = [this](TariffField field, int index = 0) {
        return !form_.isEmpty({field, index});
    };
    const int kind = form_.rateKind();
    bool required = true;
    // Monthly-fee kinds need all three fixed-plan fields. Kinds 2 and 3 need the flat rate. Any
    // other kind needs nothing here.
    if (Tariff::HasMonthlyFee(kind))
        required = filled(TariffField::StaticRateMonthMoney) && filled(TariffField::StaticRateHour)
            && filled(TariffField::StaticRateOverMoney);
    else if (kind == 2 || kind == 3)
        required = filled(TariffField::NoStaticRateMoney);
    if (required && Tariff::TelephoneSeparate(kind)) {
        // Each zone needs its charge, and its unit unless the zone is fixed. When no-holiday is
        // ticked the loop ends before zone 3, so an empty holiday zone does not block Apply.
        for (int z = 0; z < 4 && !(z == 3 && form_.noHolidayTicked()); ++z) {
            if ((!form_.fixTicked(z) && !filled(TariffField::TelephoneTimeValue, z))
                || !filled(TariffField::TelephoneMoney, z))
                required = false;
        }
    }
    setApply(enabled && required);
}

void TariffDialogModel::ShowFramesForRateKind()
{
    const int kind = form_.rateKind();
    // A stored kind that no button stands for selects none, and no plan's frames are shown.
    const bool known = kind >= 0 && kind <= 3;
    const bool monthly = Tariff::HasMonthlyFee(kind);
    const bool separateTelephone = Tariff::TelephoneSeparate(kind);
    form_.setFrame(TariffFrame::FrameStatic, 0, monthly);
    form_.setFrame(TariffFrame::FrameNoStatic, 0, known && !monthly);
    form_.setFrame(TariffFrame::FrameTelephone, 0, separateTelephone);
    // The initial-money frame is shown for every kind.
    form_.setFrame(TariffFrame::FrameInitMoney, 0, true);
    form_.setFrame(TariffFrame::FrameInitTHoliday, 0,
                   separateTelephone && !form_.noHolidayTicked());
}

void TariffDialogModel::CompleteInitialRows()
{
    // FillLastInitialRow returns a negative value when no row changed. A changed row goes through
    // initialRowChanged to be clipped and to mark the tab.
    const int row = distribution.FillLastInitialRow();
    if (row >= 0)
        initialRowChanged(row);
    distribution.CompleteOvertimeRows(entry());
}

bool TariffDialogModel::ZoneChargeCheck()
{
    // With the telephone frame hidden, no zone charge is required.
    if (!form_.frameShown(TariffFrame::FrameTelephone))
        return true;
    for (int z = 0; z < 4; ++z) {
        // Fixed zones and zones with a charge pass, and the holiday zone passes while no-holiday
        // is ticked. The focus moves to the first zone that fails.
        if (form_.fixTicked(z) || !form_.isEmpty({TariffField::TelephoneMoney, z}))
            continue;
        if (z == 3 && form_.noHolidayTicked())
            continue;
        Q_EMIT focusRequested({TariffField::TelephoneMoney, z});
        return false;
    }
    return true;
}

void TariffDialogModel::setApply(bool enabled)
{
    // buttonsChanged is emitted only on a real change.
    if (apply == enabled)
        return;
    apply = enabled;
    Q_EMIT buttonsChanged();
}

void TariffDialogModel::initialRowChanged(int row)
{
    // While loading, the rows are only displayed and are neither clipped nor recomputed.
    if (loading)
        return;
    distribution.ClipInitialRow(row);
    NoteTabChanged(true);
    distribution.RecomputeOvertime(entry());
}

void TariffDialogModel::totalChanged()
{
    // A user edit of the total discards the zone times and the initial rows before they are
    // rebuilt. During loading the rows are only rebuilt from the stored totals.
    if (!loading) {
        entry().RunningZoneTime.fill(0);
        distribution.clearInitialRows();
        NoteTabChanged(true);
    }
    distribution.RebuildInitialRows(entry());
    // LoadTab recomputes the overtime itself, so it is skipped here while loading.
    if (!loading)
        distribution.RecomputeOvertime(entry());
}

void TariffDialogModel::react(TariffFieldRef field, FieldReaction reaction, bool picked)
{
    switch (reaction) {
    case FieldReaction::None:
        return;
    case FieldReaction::NoteChange:
        if (!loading)
            NoteTabChanged(false);
        return;
    case FieldReaction::IncludedHoursChanged:
        if (!loading) {
            // picked is passed as clearOvertime, so a value picked from the list clears the zone
            // overtime and a typed one does not.
            NoteTabChanged(picked);
            distribution.RecomputeOvertime(entry());
        }
        return;
    case FieldReaction::TotalChanged:
        totalChanged();
        return;
    case FieldReaction::InitialShareChanged:
        // For share rows, field.index is the row number.
        initialRowChanged(field.index);
        return;
    case FieldReaction::OvertimeShareChanged:
        if (!loading) {
            distribution.ClipOvertimeRow(field.index, entry());
            NoteTabChanged(false);
        }
        return;
    }
}

void TariffDialogModel::typeText(TariffField field, int index, const QString &text)
{
    // Fields that are not per zone are always addressed with index 0, which is how the form looks
    // them up.
    const TariffFieldRef ref {field, IsPerZone(field) ? index : 0};
    // Typed text passes picked as false, so the time editors check it against their limits.
    // pickText passes true and skips that check.
    react(ref, form_.enter(ref, text, false), false);
    Q_EMIT settled();
}

void TariffDialogModel::pickText(TariffField field, int index, const QString &text)
{
    const TariffFieldRef ref {field, IsPerZone(field) ? index : 0};
    react(ref, form_.enter(ref, text, true), true);
    Q_EMIT settled();
}

void TariffDialogModel::clickNoStaticRateMoney()
{
    // A click counts as a change only while the box holds a number.
    if (IsNumberText(form_.text(TariffField::NoStaticRateMoney)))
        NoteTabChanged(false);
    Q_EMIT settled();
}

void TariffDialogModel::chooseRateKind(int kind)
{
    // The frames follow the new kind before NoteTabChanged reads that kind to decide which fields
    // are required.
    form_.setRateKind(kind);
    ShowFramesForRateKind();
    distribution.RecomputeOvertime(entry());
    NoteTabChanged(false);
    Q_EMIT settled();
}

void TariffDialogModel::chooseStaticOverKind(int kind)
{
    form_.setStaticOverKind(kind);
    NoteTabChanged(false);
    Q_EMIT settled();
}

void TariffDialogModel::chooseNoStaticKind(int kind)
{
    form_.setNoStaticKind(kind);
    NoteTabChanged(false);
    Q_EMIT settled();
}

void TariffDialogModel::chooseTelephoneKind(int zone, int kind)
{
    form_.setTelephoneKind(zone, kind);
    // Every zone's unit reports its change, so OK never drops it silently.
    NoteTabChanged(false);
    Q_EMIT settled();
}

void TariffDialogModel::tickFix(int zone, bool ticked)
{
    form_.tickFix(zone, ticked);
    NoteTabChanged(false);
    Q_EMIT settled();
}

void TariffDialogModel::tickNoHoliday(bool ticked)
{
    // The form returns true only when it reset the holiday row's initial share. That row, index 3,
    // is then handled like an edited row.
    if (form_.tickNoHoliday(ticked))
        initialRowChanged(3);
    form_.showHolidayZone(!ticked);
    // Ticking or unticking no-holiday always clears the zone overtime.
    NoteTabChanged(true);
    distribution.RecomputeOvertime(entry());
    Q_EMIT settled();
}

void TariffDialogModel::tickBudgetHangUp(bool ticked)
{
    form_.setBudgetHangUp(ticked);
    NoteTabChanged(false);
    Q_EMIT settled();
}

void TariffDialogModel::switchToTab(int tab)
{
    // Switching to the current tab or to an out-of-range tab does nothing.
    if (tab == selected || tab < 1 || tab > captions.size())
        return;
    // The old tab is stored before selected changes, because StoreTab writes its times through
    // entry().
    StoreTab(selected, false);
    selected = tab;
    // LoadTab has just turned Apply off, and with loading set NoteTabChanged cannot turn it on, so
    // Apply starts off on every newly shown tab.
    loading = true;
    LoadTab(tab);
    connectName = captions[tab - 1];
    NoteTabChanged(false);
    loading = false;
    Q_EMIT tabsChanged();
    Q_EMIT settled();
}

bool TariffDialogModel::mayCommit()
{
    // With no entries nothing may be committed, and OK keeps the dialog open.
    if (!hasEntries)
        return false;
    // Completing the rows can mark the selected tab changed before the check runs.
    CompleteInitialRows();
    return ZoneChargeCheck();
}

void TariffDialogModel::commitTab(int tab, bool &separatorAdded)
{
    const TariffEntry &tariff = working.entries[tab - 1];
    // The selected tab is stored for commit, which also computes its money. Another tab has money
    // computed only when it has a tariff that is not IncludedStaticRate.
    if (tab == selected)
        StoreTab(tab, true);
    else if (tariff.RateSettingFlag && !tariff.IncludedStaticRate)
        // The fees about to be booked count in the month total whichever tab is in front.
        commits.computeMoney(working, tab - 1);
    commits.commit(working, tab, separatorAdded);
}

bool TariffDialogModel::pressOk()
{
    const bool closes = mayCommit();
    if (closes) {
        bool separatorAdded = false;
        // Only tabs marked changed are committed. separatorAdded is shared across all of them
        // within one press.
        for (int tab = 1; tab <= captions.size(); ++tab) {
            if (changedTabs[tab - 1])
                commitTab(tab, separatorAdded);
        }
    }
    Q_EMIT settled();
    return closes;
}

void TariffDialogModel::pressApply()
{
    if (mayCommit()) {
        // Only the selected tab is committed, and its mark is cleared. Apply goes off once the
        // check passes, even when the tab was unchanged.
        if (changedTabs[slot()]) {
            bool separatorAdded = false;
            commitTab(selected, separatorAdded);
            changedTabs[slot()] = false;
        }
        setApply(false);
    }
    Q_EMIT settled();
}

void TariffDialogModel::pressResetAll()
{
    // loading keeps the form clearing below from marking anything. The tab is then marked changed
    // and Apply enabled directly, without checking the required fields.
    loading = true;
    // The selected rate kind, IncludedStaticRate and the budget stay.
    TariffEntry &tariff = working.entries[slot()];
    const int kind = tariff.RateKind;
    clearTariff(tariff);
    tariff.RateKind = kind;
    // The selected slot's running totals are zeroed as well.
    entry() = {};
    form_.clear();
    ShowFramesForRateKind();
    connectName = captions[selected - 1];
    changedTabs[slot()] = true;
    setApply(true);
    loading = false;
    Q_EMIT tabsChanged();
    Q_EMIT settled();
}

void TariffDialogModel::pressResetTime()
{
    loading = true;
    // Each part of the total is set to its first offered value along the same path as a pick.
    // Because loading is set, totalChanged only rebuilds the rows, and the tab is marked
    // afterwards by NoteTabChanged.
    for (TariffField field : {TariffField::InitHH, TariffField::InitMM, TariffField::InitSS})
        react({field}, form_.enter({field}, form_.offered(field).first(), true), true);
    loading = false;
    NoteTabChanged(false);
    form_.setFrame(TariffFrame::FrameOver, 0, false);
    form_.setFrame(TariffFrame::FrameOverTime, 0, false);
    Q_EMIT settled();
}
