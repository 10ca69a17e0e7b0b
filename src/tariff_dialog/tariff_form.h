#pragma once

#include "tariff_working_copy.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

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

// What the time editors' lists offer: from to to, the hours of the total, 0 to 59.
QStringList CountingList(int from, int to);
const QStringList &HoursList();
const QStringList &SixtyList();

// True for the fields that exist once per zone and take an index.
bool IsPerZone(TariffField field);

struct TariffFieldRef
{
    TariffField field;
    int index = 0;
    friend bool operator==(const TariffFieldRef &, const TariffFieldRef &) = default;
};

// The rows of three time editors: the month's total and the two distributions.
enum class TimeRow { Total, InitialShare, OvertimeShare };

// What the dialog does after the user entered a text in a field.
enum class FieldReaction {
    None,
    NoteChange,
    IncludedHoursChanged,
    TotalChanged,
    InitialShareChanged,
    OvertimeShareChanged,
};

// Everything the tariff form shows: the texts of its fields with the values their lists offer,
// the option groups, the ticks, which frames are shown and the overtime. The input rules hold
// for every text put into a field. Each change is told for the field it touches.
class TariffForm : public QObject
{
    Q_OBJECT

public:
    TariffForm();

    QString text(TariffField field, int index = 0) const { return state({field, index}).text; }
    QStringList offered(TariffField field, int index = 0) const
    {
        return state({field, index}).offered;
    }
    // Set by an input rule: the whole text is selected so the next keystroke replaces it.
    bool selectedInFull(TariffField field, int index = 0) const
    {
        return state({field, index}).selectedInFull;
    }
    bool frameShown(TariffFrame frame, int index = 0) const;
    // The kinds as stored; a value that no button stands for (a damaged or hand-edited file)
    // selects none and is kept until the user picks one.
    int rateKind() const { return rateKind_; }
    int staticOverKind() const { return staticOverKind_; }
    int noStaticKind() const { return noStaticKind_; }
    // 0 "分", 1 "秒".
    int telephoneKind(int zone) const { return telephoneKind_[zone]; }
    bool fixTicked(int zone) const { return fix_[zone]; }
    bool noHolidayTicked() const { return noHoliday_; }
    // "予算に達したら切断する".
    bool budgetHangUpTicked() const { return budgetHangUp_; }
    // OverHH, OverMM, OverSS: part 0 to 2.
    QString overLabel(int part) const { return overLabels_[part]; }

    // The number read from a field's text.
    double number(TariffFieldRef field) const;
    bool isEmpty(TariffFieldRef field) const { return state(field).text.isEmpty(); }
    // The seconds a row of hours, minutes and seconds editors shows (row 0 to 3 of the
    // distributions; 0 for the total).
    qint64 rowTime(TimeRow kind, int row = 0) const;

    // Sets a text as the dialog does itself: the field's input rule holds.
    void putText(TariffFieldRef field, const QString &text);
    // The text the user typed or picked from a list, under the field's input rule.
    FieldReaction enter(TariffFieldRef field, const QString &typed, bool picked);
    // A field shows the first value its list offers.
    void showFirstOffered(TariffFieldRef field);
    void showRowTime(TimeRow kind, int row, qint64 seconds);
    // Gives a row's three lists their values and shows seconds split where it is offered.
    void offerRow(TimeRow kind, int row, const std::array<QStringList, 3> &offered,
                  qint64 seconds);
    // The four initial distribution rows offer everything and show nothing.
    void freshInitialRows();

    void setFrame(TariffFrame frame, int index, bool shown);
    void setRateKind(int kind);
    void setStaticOverKind(int kind);
    void setNoStaticKind(int kind);
    void setTelephoneKind(int zone, int kind);
    // CheckFix: a zone with a fixed charge has no unit.
    void tickFix(int zone, bool ticked);
    // CheckNoHoliday. Ticked while the holiday zone is shown, its initial row shows the first
    // value it offers: true then.
    bool tickNoHoliday(bool ticked);
    // The holiday zone's frame and its initial row.
    void showHolidayZone(bool shown);
    // A stored tariff's fees, kinds, zone charges and ticks.
    void showTariff(const TariffEntry &tariff);
    // The controls of an entry without tariff: empty texts, the first button of every unit
    // group, nothing ticked, fresh distribution rows, no overtime. The rate kind stays.
    void clear();
    void setBudgetHangUp(bool ticked);
    void showOvertime(qint64 seconds);

    // The fields an input rule selected in full since the last call, in order.
    QList<TariffFieldRef> takeSelections();

Q_SIGNALS:
    // A field's text, offered values or selection changed.
    void fieldChanged(TariffFieldRef field);
    void framesChanged();
    // An option group or a tick changed.
    void choicesChanged();
    void overtimeChanged();

private:
    struct TextState
    {
        QString text;
        QStringList offered;
        bool selectedInFull = false;
    };
    struct TimeEditors
    {
        TextState hours;
        TextState minutes;
        TextState seconds;
    };

    TextState &state(TariffFieldRef field);
    const TextState &state(TariffFieldRef field) const;
    TimeEditors &timeEditors(TimeRow kind, int row);
    const TimeEditors &timeEditors(TimeRow kind, int row) const;
    bool &frame(TariffFrame frame, int index);
    const bool &frame(TariffFrame frame, int index) const;
    void selectInFull(TariffFieldRef field);

    TextState staticRateMonthMoney_;
    TextState staticRateHour_;
    TextState staticRateOverMoney_;
    TextState noStaticRateMoney_;
    TextState telephoneFixAmountMoney_;
    TextState budgetMoney_;
    std::array<TextState, 4> telephoneTimeValue_;
    std::array<TextState, 4> telephoneMoney_;
    TimeEditors total_;
    std::array<TimeEditors, 4> initialShares_;
    std::array<TimeEditors, 4> overtimeShares_;

    bool frameStatic_ = false;
    bool frameNoStatic_ = false;
    bool frameTelephone_ = false;
    bool frameHoliday_ = false;
    std::array<bool, 4> frameTelephoneRateKind_ {};
    bool frameInitMoney_ = false;
    bool frameInitTHoliday_ = false;
    bool frameOver_ = false;
    bool frameOverTime_ = false;
    std::array<bool, 4> frameInitO_ {};

    int rateKind_ = 0;
    int staticOverKind_ = 0;
    int noStaticKind_ = 0;
    std::array<int, 4> telephoneKind_ {};
    std::array<bool, 4> fix_ {};
    bool noHoliday_ = false;
    bool budgetHangUp_ = false;
    std::array<QString, 3> overLabels_;
    QList<TariffFieldRef> selections_;
};
