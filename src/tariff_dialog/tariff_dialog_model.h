#pragma once

#include "tariff_working_copy.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class Clock;
class ConnectionLog;
class SettingsStore;

// The text fields of the tariff dialog. Per-zone fields (TelephoneTimeValue,
// TelephoneMoney) and the distribution rows (InitTMoney*, InitOver*) take an index 0 to 3:
// day, evening, night, Saturdays/Sundays/holidays (tariff zone index + 1).
enum class TariffField {
    StaticRateMonthMoney,
    StaticRateHour,
    StaticRateOverMoney,
    NoStaticRateMoney,
    TelephoneFixAmountMoney,
    TelephoneTimeValue,
    TelephoneMoney,
    InitHH,
    InitMM,
    InitSS,
    InitTMoneyHH,
    InitTMoneyMM,
    InitTMoneySS,
    InitOverHH,
    InitOverMM,
    InitOverSS,
    // The user's monthly budget, beside the tariff: no reset empties it.
    BudgetMoney,
};

// Frames that are shown and hidden; FrameTelephoneRateKind and FrameInitO exist per zone.
enum class TariffFrame {
    FrameStatic,
    FrameNoStatic,
    FrameTelephone,
    FrameHoliday,
    FrameTelephoneRateKind,
    FrameInitMoney,
    FrameInitTHoliday,
    FrameOver,
    FrameOverTime,
    FrameInitO,
};

// True for the fields that exist once per zone and take an index.
bool IsPerZone(TariffField field);

struct TariffFieldRef
{
    TariffField field;
    int index = 0;
    friend bool operator==(const TariffFieldRef &, const TariffFieldRef &) = default;
};

// Everything the tariff dialog frmSetRate shows, and every rule and reaction of its fields.
// The widgets only mirror this model and forward what the user does; the model's own changes
// never raise reactions, so nothing can loop. Tabs are counted from 1; tab n edits slot n - 1.
class TariffDialogModel : public QObject
{
    Q_OBJECT

public:
    TariffDialogModel(ConnectionTable &table, SettingsStore &store, ConnectionLog &log,
                      const Clock &clock, QObject *parent = nullptr);

    // Dialog load: tabs, the working copy of tariffs and totals from the table, tab 1 shown.
    void load();

    // What the controls show.
    QStringList tabCaptions() const { return captions; }
    int selectedTab() const { return selected; }
    QString connectNameInImage() const { return connectName; }
    QString text(TariffField field, int index = 0) const;
    QStringList offered(TariffField field, int index = 0) const;
    // Set by an input rule: the whole text is selected so the next keystroke replaces it.
    bool selectedInFull(TariffField field, int index = 0) const;
    bool frameShown(TariffFrame frame, int index = 0) const;
    // The kinds as stored; a value that no button stands for (a damaged or hand-edited file)
    // selects none and is kept until the user picks one.
    int rateKind() const { return optionRateKind; }
    int staticOverKind() const { return optionStaticOverKind; }
    int noStaticKind() const { return optionNoStaticKind; }
    // 0 "分", 1 "秒".
    int telephoneKind(int zone) const { return optionTelephoneKind[zone]; }
    bool fixTicked(int zone) const { return checkFix[zone]; }
    bool noHolidayTicked() const { return checkNoHoliday; }
    // "予算に達したら切断する".
    bool budgetHangUpTicked() const { return checkBudgetHangUp; }
    // OverHH, OverMM, OverSS: part 0 to 2.
    QString overLabel(int part) const { return overLabels[part]; }
    bool applyEnabled() const { return apply; }
    // False only when there is no dial-up entry to save under.
    bool okEnabled() const { return hasEntries; }
    bool editorsEnabled() const { return hasEntries; }
    bool tabChanged(int tab) const { return changedTabs[tab - 1]; }
    const TariffWorkingCopy &workingCopy() const { return working; }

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

    // The operations the reactions are made of.
    void LoadTab(int tab);
    void StoreTab(int tab, bool forCommit);
    void NoteTabChanged(bool clearOvertime);
    void ShowFramesForRateKind();
    void RebuildInitialRows();
    void ClipInitialRow(int row);
    void RecomputeOvertime();
    void ClipOvertimeRow(int row);
    void CompleteInitialRows();
    void CompleteOvertimeRows();
    // False after moving the focus into the first zone charge box that must not be empty.
    bool ZoneChargeCheck();
    void CommitEntry(int tab);

    // The fields an input rule or a check selected in full since the last call, in order.
    QList<TariffFieldRef> takeSelections();

Q_SIGNALS:
    // After every operation: the widgets mirror the model again.
    void changed();
    // The zone charge check moved the keyboard focus.
    void focusRequested(TariffFieldRef field);

private:
    struct TextState
    {
        QString text;
        QStringList offered;
        bool selectedInFull = false;
    };
    class Operation;

    static int stateIndex(TariffFieldRef field);
    static int frameIndex(TariffFrame frame, int index);
    TextState &state(TariffFieldRef field);
    const TextState &state(TariffFieldRef field) const;
    void setFrame(TariffFrame frame, int index, bool shown);
    // Sets a text as the dialog does itself: the field's input rule holds, no reaction.
    void putText(TariffFieldRef field, const QString &text);
    void selectInFull(TariffFieldRef field);
    void edit(TariffFieldRef field, const QString &text, bool picked);

    // The selected slot's totals in the working copy.
    DialogTotals &entry();
    int slot() const { return selected - 1; }
    double number(TariffFieldRef field) const;
    // I minus the included hours; 0 while StaticRateHour is empty (clearShares then also
    // clears the entry's overtime shares).
    qint64 overtime(bool clearShares);
    // The seconds a row of hours, minutes and seconds editors shows, and showing them:
    // InitHH is the month's total, InitTMoneyHH and InitOverHH the distribution rows.
    qint64 rowTime(TariffField hoursField, int row = 0) const;
    void showRowTime(TariffField hoursField, int row, qint64 seconds);
    // Gives a row's three lists their values and shows seconds split where it is offered.
    void offerRow(TariffField hoursField, int row, const std::array<QStringList, 3> &offered,
                  qint64 seconds);
    int lastShownInitialRow() const;
    int lastShownOvertimeRow() const;
    void freshInitialRows();
    // The controls of an entry without tariff: empty texts, the first button of every unit
    // group, nothing ticked, fresh distribution rows, no overtime. The rate kind stays.
    void emptyControls();
    void setNoHoliday(bool ticked);
    void setFix(int zone, bool ticked);
    void initialRowChanged(int row);
    void totalChanged();
    void storeTimes();
    // OK and Apply: completes the distributions and checks the zone charges; false when
    // nothing may be committed.
    bool mayCommit();
    // Commits one changed tab, the selected one stored first, after the month separator. A
    // tab not in front whose fees are booked now has its month charges computed like it.
    void commitTab(int tab, bool &separatorAdded);
    // The month's charges of slot s from its working copy and its times there.
    void computeMoney(int s);

    ConnectionTable &table;
    SettingsStore &store;
    ConnectionLog &log;
    const Clock &clock;
    TariffWorkingCopy working;

    QStringList captions;
    int selected = 1;
    QString connectName;
    std::array<TextState, 41> texts;
    std::array<bool, 16> frames {};
    int optionRateKind = 0;
    int optionStaticOverKind = 0;
    int optionNoStaticKind = 0;
    std::array<int, 4> optionTelephoneKind {};
    std::array<bool, 4> checkFix {};
    bool checkNoHoliday = false;
    bool checkBudgetHangUp = false;
    std::array<QString, 3> overLabels;
    bool apply = false;
    bool hasEntries = false;
    std::array<bool, SlotCount> changedTabs {};
    QList<TariffFieldRef> selections;
    int operationDepth = 0;

    bool loading = false;
    bool refilling = false;
    bool recomputingOvertime = false;
};
