#include "record_store.h"

#include "clock.h"
#include "text_forms.h"
#include "value_text.h"

#include <algorithm>

namespace {

const QString Environments = QStringLiteral("Environments");

QString slotKey(int slot)
{
    return QLatin1Char(' ') + QString::number(slot);
}

QString zoneKey(const char *base, int zone)
{
    return QLatin1String(base) + QLatin1Char(' ') + QString::number(zone);
}

int usedSlots(const ConnectionTable &table)
{
    return std::clamp(table.EntryCount, 0, SlotCount);
}

bool isSlot(int slot)
{
    return slot >= 0 && slot < SlotCount;
}

// Reads the keys of one entry's section with their defaults.
class SectionReader
{
public:
    SectionReader(const SettingsStore &store, const QString &section)
        : store_(store), section_(section)
    {
    }
    QString text(const QString &key, const QString &fallback) const
    {
        return store_.ReadSetting(KavelinApplication, section_, key, fallback);
    }
    double number(const QString &key) const { return ReadNumber(text(key, QStringLiteral("0"))); }
    int choice(const QString &key, int maximum) const
    {
        return ReadWholeNumber(text(key, QStringLiteral("0")), 0, maximum, 0);
    }
    bool flag(const QString &key) const
    {
        return ReadBoolean(text(key, QStringLiteral("False")), false);
    }

private:
    const SettingsStore &store_;
    const QString &section_;
};

// Writes the keys of one entry's section in their text forms.
class SectionWriter
{
public:
    SectionWriter(SettingsStore &store, const QString &section) : store_(store), section_(section) {}
    void text(const QString &key, const QString &value)
    {
        store_.WriteSetting(KavelinApplication, section_, key, value);
    }
    void number(const QString &key, double value) { text(key, NumberText(value)); }
    void flag(const QString &key, bool value) { text(key, BooleanText(value)); }

private:
    SettingsStore &store_;
    const QString &section_;
};

void loadRecord(ConnectionRecord &record, const SettingsStore &store)
{
    const SectionReader in(store, record.EntryName);
    record.RateSettingFlag = in.flag(QStringLiteral("RateSettingFlag"));
    record.StaticRateMonthMoney = in.number(QStringLiteral("StaticRateMonthMoney"));
    record.RateKind = in.choice(QStringLiteral("RateKind"), 3);
    record.StaticRateHour = in.number(QStringLiteral("StaticRateHour"));
    record.StaticOverKind = in.choice(QStringLiteral("StaticOverKind"), 2);
    record.StaticRateOverMoney = in.number(QStringLiteral("StaticRateOverMoney"));
    record.NoStaticKind = in.choice(QStringLiteral("NoStaticKind"), 2);
    record.NoStaticRateMoney = in.number(QStringLiteral("NoStaticRateMoney"));
    record.TelephoneFixAmountMoney = in.number(QStringLiteral("TelephoneFixAmountMoney"));
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        record.TelephoneKind[zone] = in.choice(zoneKey("TelephoneKind", zone), 1);
        record.TelephoneKindUnit[zone] = in.number(zoneKey("TelephoneKindUnit", zone));
        record.TelephoneMoney[zone] = in.number(zoneKey("TelephoneMoney", zone));
        record.TelephoneMoneyFix[zone] = in.choice(zoneKey("TelephoneMoneyFix", zone), 1);
    }
    record.TotalMoney = in.number(QStringLiteral("TotalMoney"));
    record.TotalTime = in.number(QStringLiteral("TotalTime"));
    record.TotalBeforeMonthMoney = in.number(QStringLiteral("TotalBeforeMonthMoney"));
    record.TotalBeforeMonthTime = in.number(QStringLiteral("TotalBeforeMonthTime"));
    record.IncludedStaticRate = in.flag(QStringLiteral("IncludedStaticRate"));
    record.LastAccessDateAndTime = in.text(QStringLiteral("LastAccessDateAndTime"), QString());
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        record.TotalTimeZoneTime[zone] = in.number(zoneKey("TotalTimeZoneTime", zone));
        record.TotalTimeZoneMoney[zone] = in.number(zoneKey("TotalTimeZoneMoney", zone));
        record.StaticTimeZoneOverTime[zone] = in.number(zoneKey("StaticTimeZoneOverTime", zone));
    }
    record.TelephoneMoneyNoHoliday = in.choice(QStringLiteral("TelephoneMoneyNoHoliday"), 1);
}

// The totals both saves write; LastAccessDateAndTime is the caller's.
void writeTotals(SectionWriter &out, const ConnectionRecord &record)
{
    out.number(QStringLiteral("TotalTime"), record.TotalTime);
    out.number(QStringLiteral("TotalMoney"), record.TotalMoney);
    out.number(QStringLiteral("TotalBeforeMonthMoney"), record.TotalBeforeMonthMoney);
    out.number(QStringLiteral("TotalBeforeMonthTime"), record.TotalBeforeMonthTime);
    out.flag(QStringLiteral("IncludedStaticRate"), record.IncludedStaticRate);
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        out.number(zoneKey("TotalTimeZoneTime", zone), record.TotalTimeZoneTime[zone]);
        out.number(zoneKey("TotalTimeZoneMoney", zone), record.TotalTimeZoneMoney[zone]);
        out.number(zoneKey("StaticTimeZoneOverTime", zone), record.StaticTimeZoneOverTime[zone]);
    }
}

} // namespace

void ReadEntryNames(ConnectionTable &table, const SettingsStore &store)
{
    for (int slot = 0; slot < SlotCount; ++slot)
        table.slots[slot].EntryName =
            store.ReadSetting(KavelinApplication, Environments, slotKey(slot), QString());
}

void LoadConnectionTable(ConnectionTable &table, const SettingsStore &store)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        ConnectionRecord &record = table.slots[slot];
        ConnectionRecord fresh;
        fresh.EntryName = record.EntryName;
        if (slot < usedSlots(table)) {
            loadRecord(fresh, store);
            fresh.RunningTotalMoney = fresh.TotalMoney;
            fresh.RunningTotalTime = fresh.TotalTime;
            fresh.RunningZoneTime = fresh.TotalTimeZoneTime;
            fresh.RunningZoneMoney = fresh.TotalTimeZoneMoney;
            fresh.RunningZoneOverTime = fresh.StaticTimeZoneOverTime;
        }
        record = fresh;
    }
}

void SaveConnectionRecord(const ConnectionTable &table, int slot, SettingsStore &store,
                          const Clock &clock)
{
    if (!isSlot(slot) || table.slots[slot].EntryName.isEmpty())
        return;
    const ConnectionRecord &record = table.slots[slot];
    const SettingsBatch batch(store);
    SectionWriter out(store, record.EntryName);
    out.flag(QStringLiteral("RateSettingFlag"), record.RateSettingFlag);
    out.number(QStringLiteral("RateKind"), record.RateKind);
    out.number(QStringLiteral("StaticRatemonthmoney"), record.StaticRateMonthMoney);
    out.number(QStringLiteral("StaticRateHour"), record.StaticRateHour);
    out.number(QStringLiteral("StaticOverKind"), record.StaticOverKind);
    out.number(QStringLiteral("StaticRateOverMoney"), record.StaticRateOverMoney);
    out.number(QStringLiteral("NoStaticKind"), record.NoStaticKind);
    out.number(QStringLiteral("NoStaticRateMoney"), record.NoStaticRateMoney);
    out.number(QStringLiteral("TelephoneFixAmountMoney"), record.TelephoneFixAmountMoney);
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        out.number(zoneKey("TelephoneKind", zone), record.TelephoneKind[zone]);
        out.number(zoneKey("TelephoneKindUnit", zone), record.TelephoneKindUnit[zone]);
        out.number(zoneKey("TelephoneMoney", zone), record.TelephoneMoney[zone]);
        out.number(zoneKey("TelephoneMoneyFix", zone), record.TelephoneMoneyFix[zone]);
    }
    // Last month's totals go with the rest, so a rollover survives a later crash.
    writeTotals(out, record);
    out.text(QStringLiteral("LastAccessDateAndTime"), FormatLogDateTime(clock.now()));
    out.number(QStringLiteral("TelephoneMoneyNoHoliday"), record.TelephoneMoneyNoHoliday);
}

namespace {

// Environments keys of slots 0 to EntryCount - 1 hold their names; the others are emptied.
void writeEntryNames(const ConnectionTable &table, SettingsStore &store)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        const QString name = slot < usedSlots(table) ? table.slots[slot].EntryName : QString();
        store.WriteSetting(KavelinApplication, Environments, slotKey(slot), name);
    }
}

void writeEntryTotals(const ConnectionRecord &record, SettingsStore &store)
{
    if (record.EntryName.isEmpty())
        return;
    SectionWriter out(store, record.EntryName);
    writeTotals(out, record);
    out.text(QStringLiteral("LastAccessDateAndTime"), record.LastAccessDateAndTime);
}

} // namespace

void SaveEntryTotals(const ConnectionTable &table, int slot, SettingsStore &store)
{
    if (!isSlot(slot))
        return;
    const SettingsBatch batch(store);
    // The whole name list, so that names moved by reconciliation are never stored twice.
    writeEntryNames(table, store);
    writeEntryTotals(table.slots[slot], store);
}

void SaveTotalsOnExit(const ConnectionTable &table, SettingsStore &store)
{
    const SettingsBatch batch(store);
    writeEntryNames(table, store);
    for (int slot = 0; slot < usedSlots(table); ++slot)
        writeEntryTotals(table.slots[slot], store);
}
