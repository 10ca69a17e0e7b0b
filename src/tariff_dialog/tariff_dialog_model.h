#pragma once

#include "initial_time_distribution.h"
#include "tariff_form.h"
#include "tariff_tab_commit.h"
#include "tariff_working_copy.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class Clock;
class ConnectionLog;
class SettingsStore;

// The tariff dialog frmSetRate: its tabs, one per dial-up entry, over a working copy of every
// slot's tariff and totals, the form that shows the selected tab, and what the user's actions
// do. The widgets mirror the form and the tabs and forward what the user does; the model's
// own changes never raise reactions, so nothing can loop. Tabs are counted from 1; tab n edits
// slot n - 1.
class TariffDialogModel : public QObject
{
    Q_OBJECT

public:
    TariffDialogModel(ConnectionTable &table, SettingsStore &store, ConnectionLog &log,
                      const Clock &clock, QObject *parent = nullptr);

    // Dialog load: tabs, the working copy of tariffs and totals from the table, tab 1 shown.
    void load();

    // What the controls show.
    const TariffForm &form() const { return form_; }
    QStringList tabCaptions() const { return captions; }
    int selectedTab() const { return selected; }
    QString connectNameInImage() const { return connectName; }
    bool applyEnabled() const { return apply; }
    // False only when there is no dial-up entry to save under.
    bool okEnabled() const { return hasEntries; }
    bool editorsEnabled() const { return hasEntries; }
    bool tabChanged(int tab) const { return changedTabs[tab - 1]; }
    const TariffWorkingCopy &workingCopy() const { return working; }
    // The fields an input rule selected in full since the last call, in order.
    QList<TariffFieldRef> takeSelections() { return form_.takeSelections(); }

    // What the user does.
    void typeText(TariffField field, int index, const QString &text);
    void pickText(TariffField field, int index, const QString &text);
    // NoStaticRateMoney reacts to a click into the box as to a change.
    void clickNoStaticRateMoney();
    void chooseRateKind(int kind);
    void chooseStaticOverKind(int kind);
    void chooseNoStaticKind(int kind);
    void chooseTelephoneKind(int zone, int kind);
    void tickFix(int zone, bool ticked);
    void tickNoHoliday(bool ticked);
    void tickBudgetHangUp(bool ticked);
    void switchToTab(int tab);
    // True when the dialog closes; false when the zone charge check kept it open.
    bool pressOk();
    void pressApply();
    void pressResetAll();
    void pressResetTime();

Q_SIGNALS:
    // The tabs, their captions, the selected one or the name shown above the form.
    void tabsChanged();
    // OK, Apply or the editors became enabled or disabled.
    void buttonsChanged();
    // An action of the user is done and the form shows its outcome.
    void settled();
    // The zone charge check moved the keyboard focus.
    void focusRequested(TariffFieldRef field);

private:
    // The tests call the procedures directly.
    friend class TariffDialogModelProcedures;

    // Fills every control from the tab's working copy slot.
    void LoadTab(int tab);
    // Reads every control into the tab's working copy slot and its running copies.
    void StoreTab(int tab, bool forCommit);
    // Marks the selected tab changed (unless loading) and enables Apply while the fields the
    // rate kind needs are filled.
    void NoteTabChanged(bool clearOvertime);
    void ShowFramesForRateKind();
    // OK and Apply: the last shown rows take what the others leave of the times.
    void CompleteInitialRows();
    // False after moving the focus into the first zone charge box that must not be empty.
    bool ZoneChargeCheck();

    // The selected slot's totals in the working copy.
    DialogTotals &entry() { return working.totals[slot()]; }
    int slot() const { return selected - 1; }
    void setApply(bool enabled);
    // What the dialog does after the user entered a text in a field.
    void react(TariffFieldRef field, FieldReaction reaction, bool picked);
    void initialRowChanged(int row);
    void totalChanged();
    // OK and Apply: completes the distributions and checks the zone charges; false when
    // nothing may be committed.
    bool mayCommit();
    // Commits one changed tab, the selected one stored first. A tab not in front whose fees
    // are booked now has its month charges computed like it.
    void commitTab(int tab, bool &separatorAdded);

    ConnectionTable &table;
    TariffForm form_;
    InitialTimeDistribution distribution {form_};
    TariffTabCommit commits;
    TariffWorkingCopy working;

    QStringList captions;
    int selected = 1;
    QString connectName;
    bool apply = false;
    bool hasEntries = false;
    std::array<bool, SlotCount> changedTabs {};
    // True while the dialog fills its own controls: the reactions mark nothing as changed.
    bool loading = false;
};
