#pragma once

#include "connection_record.h"
#include "text_forms.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

struct MonitorState;

// What the upper half of the main window shows: the label texts of the connection panel and
// the all-entries panel, whether the connection panel is enabled, the meter, the status
// bar's text and the window caption. The widgets only bind to it.
class StatusModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString connectName READ connectName NOTIFY textsChanged)
    Q_PROPERTY(QString connectTimes READ connectTimes NOTIFY textsChanged)
    Q_PROPERTY(QString totalConnectTimes READ totalConnectTimes NOTIFY textsChanged)
    Q_PROPERTY(QString connectMoney READ connectMoney NOTIFY textsChanged)
    Q_PROPERTY(QString totalConnectMoney READ totalConnectMoney NOTIFY textsChanged)
    Q_PROPERTY(QString totalBeforeConnectTimes READ totalBeforeConnectTimes NOTIFY textsChanged)
    Q_PROPERTY(QString totalBeforeConnectMoney READ totalBeforeConnectMoney NOTIFY textsChanged)
    Q_PROPERTY(QString allOfTotalConnectTimes READ allOfTotalConnectTimes NOTIFY textsChanged)
    Q_PROPERTY(QString allOfTotalConnectMoney READ allOfTotalConnectMoney NOTIFY textsChanged)
    Q_PROPERTY(QString allOfTotalBeforeConnectTimes READ allOfTotalBeforeConnectTimes
                   NOTIFY textsChanged)
    Q_PROPERTY(QString allOfTotalBeforeConnectMoney READ allOfTotalBeforeConnectMoney
                   NOTIFY textsChanged)
    Q_PROPERTY(bool figureFramesEnabled READ figureFramesEnabled NOTIFY figureFramesEnabledChanged)
    Q_PROPERTY(bool meterRunning READ meterRunning NOTIFY meterChanged)
    Q_PROPERTY(int meterPicture READ meterPicture NOTIFY meterChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)

public:
    // While one lives, the figures set are signalled once, when it goes: a tick sets the
    // connection's figures and the totals one after the other, and the window and the tray
    // need the result only.
    class TextsBatch
    {
    public:
        explicit TextsBatch(StatusModel &model);
        ~TextsBatch();
        Q_DISABLE_COPY_MOVE(TextsBatch)

    private:
        StatusModel &model;
    };

    // The pictures Image1(0) (at rest) to Image1(10).
    static constexpr int MeterPictureCount = 11;
    static constexpr int MeterIntervalMs = 1000;

    explicit StatusModel(QObject *parent = nullptr);

    QString connectName() const { return texts.connectName; }
    QString connectTimes() const { return texts.connectTimes; }
    QString totalConnectTimes() const { return texts.totalConnectTimes; }
    QString connectMoney() const { return texts.connectMoney; }
    QString totalConnectMoney() const { return texts.totalConnectMoney; }
    QString totalBeforeConnectTimes() const { return texts.totalBeforeConnectTimes; }
    QString totalBeforeConnectMoney() const { return texts.totalBeforeConnectMoney; }
    QString allOfTotalConnectTimes() const { return texts.allOfTotalConnectTimes; }
    QString allOfTotalConnectMoney() const { return texts.allOfTotalConnectMoney; }
    QString allOfTotalBeforeConnectTimes() const { return texts.allOfTotalBeforeConnectTimes; }
    QString allOfTotalBeforeConnectMoney() const { return texts.allOfTotalBeforeConnectMoney; }
    // The seven frames and labels of the connection panel.
    bool figureFramesEnabled() const { return framesEnabled; }
    // Timer2 runs (the meter animates).
    bool meterRunning() const { return Timer2.isActive(); }
    // The one meter picture shown, 0 to 10.
    int meterPicture() const { return shownPicture; }
    // The status bar's first panel.
    QString statusText() const;
    // The main window's caption: "Kavelin", or the charge and segment time while minimized.
    QString caption() const { return windowCaption; }

    void EnableFigureFrames(bool on);
    // Empty name, "000:00:00" and ¥0 in the connection panel.
    void ShowIdleFigures();
    // ConnectMoney and TotalConnectMoney, the figures of a priced tick.
    void ShowChargeFigures(double segmentCharge, double runningTotalMoney);
    // Name, segment time, running month time, caption and last month's figures of the
    // followed entry.
    void ShowConnectionFigures(const MonitorState &state, const ConnectionRecord &record);
    // The all-entries panel: committed month times plus extraSeconds, running or committed
    // month charges, last month's totals; slots without a name are passed over.
    void ShowAllEntryTotals(const ConnectionTable &table, qint32 extraSeconds, bool running);
    // The idle figures and the committed totals of table, sent out once.
    void ShowIdle(const ConnectionTable &table);
    void StartMeter();
    // Stops the animation and shows the resting picture; the frame counter goes on later
    // from where it stopped.
    void StopMeter();
    // One step of the animation (Timer2's tick).
    void AdvanceMeter();
    void SetStatusText(const QString &text);
    // While the exit waits for the line to drop, the status bar says so, whatever the tick
    // sets meanwhile.
    void ShowHangingUp(bool on);
    // The caption back to the application title when it differs.
    void RestoreCaption();
    // The window reports whether it is minimized; the caption follows on the next tick.
    void SetWindowMinimized(bool minimized);

Q_SIGNALS:
    void textsChanged();
    void figureFramesEnabledChanged(bool enabled);
    void meterChanged();
    void statusTextChanged(const QString &text);
    void captionChanged(const QString &caption);

private:
    struct Texts
    {
        QString connectName;
        QString connectTimes;
        QString totalConnectTimes;
        QString connectMoney;
        QString totalConnectMoney;
        QString totalBeforeConnectTimes;
        QString totalBeforeConnectMoney;
        QString allOfTotalConnectTimes;
        QString allOfTotalConnectMoney;
        QString allOfTotalBeforeConnectTimes;
        QString allOfTotalBeforeConnectMoney;
        bool operator==(const Texts &) const = default;
    };

    // A figure's text and the value it was formatted from: a tick that leaves the value as
    // it was formats nothing (most ticks change no figure, an idle tick none).
    template <typename Value, QString (*Format)(Value)>
    class FigureText
    {
    public:
        const QString &of(Value value)
        {
            if (!shown || *shown != value) {
                shown = value;
                text = Format(value);
            }
            return text;
        }

    private:
        std::optional<Value> shown;
        QString text;
    };
    using DurationText = FigureText<qint64, FormatDuration>;
    using YenText = FigureText<double, FormatYen>;
    struct FigureTexts
    {
        DurationText connectTimes;
        DurationText totalConnectTimes;
        YenText connectMoney;
        YenText totalConnectMoney;
        DurationText totalBeforeConnectTimes;
        YenText totalBeforeConnectMoney;
        DurationText allOfTotalConnectTimes;
        YenText allOfTotalConnectMoney;
        DurationText allOfTotalBeforeConnectTimes;
        YenText allOfTotalBeforeConnectMoney;
    };

    void setTexts(const Texts &next);
    void setCaption(const QString &text);
    void showPicture(int picture);
    // Signals the status bar's text when it differs from what it was before a change.
    void statusTextChangedFrom(const QString &before);

    Texts texts;
    int textsBatches = 0;
    bool textsChangedInBatch = false;
    FigureTexts figures;
    bool framesEnabled = false;
    QTimer Timer2;
    int MeterFrame = 0;
    int shownPicture = 0;
    QString status;
    bool hangingUp = false;
    QString windowCaption;
    bool windowMinimized = false;
};
