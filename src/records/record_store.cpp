#include "record_store.h"

#include "clock.h"
#include "text_forms.h"
#include "value_text.h"

#include <cmath>
#include <functional>
#include <limits>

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
    // A kind is kept as read, even one no tariff knows: the charges give nothing for it,
    // where taking it for 0 would bill by the second or book a monthly fee. A number that is
    // not whole cannot be kept and becomes UnknownKind.
    int kind(const QString &key) const
    {
        const double value = number(key);
        if (value != std::floor(value) || value < std::numeric_limits<int>::min()
            || value > std::numeric_limits<int>::max())
            return UnknownKind;
        return static_cast<int>(value);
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

// Hands every tariff field with its key to visit: number(key, field) for amounts and
// counts, kind(key, field) for the kinds, choice(key, field, largest) for the 0/1 flags,
// flag(key, field) for the Booleans. The load and the full save both walk it; the store
// matches keys case-blind, so the save's spelling "StaticRatemonthmoney" is the key
// "StaticRateMonthMoney" the load reads.
template <typename Record, typename Visitor>
void visitTariff(Record &record, Visitor &&visit)
{
    visit.kind(QStringLiteral("RateKind"), record.RateKind);
    visit.number(QStringLiteral("StaticRatemonthmoney"), record.StaticRateMonthMoney);
    visit.number(QStringLiteral("StaticRateHour"), record.StaticRateHour);
    visit.kind(QStringLiteral("StaticOverKind"), record.StaticOverKind);
    visit.number(QStringLiteral("StaticRateOverMoney"), record.StaticRateOverMoney);
    visit.kind(QStringLiteral("NoStaticKind"), record.NoStaticKind);
    visit.number(QStringLiteral("NoStaticRateMoney"), record.NoStaticRateMoney);
    visit.number(QStringLiteral("TelephoneFixAmountMoney"), record.TelephoneFixAmountMoney);
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        visit.kind(zoneKey("TelephoneKind", zone), record.TelephoneKind[zone]);
        visit.number(zoneKey("TelephoneKindUnit", zone), record.TelephoneKindUnit[zone]);
        visit.number(zoneKey("TelephoneMoney", zone), record.TelephoneMoney[zone]);
        visit.choice(zoneKey("TelephoneMoneyFix", zone), record.TelephoneMoneyFix[zone], 1);
    }
    visit.number(QStringLiteral("BudgetMoney"), record.BudgetMoney);
    visit.flag(QStringLiteral("BudgetHangUp"), record.BudgetHangUp);
}

struct TariffReader
{
    const SectionReader &in;
    void number(const QString &key, double &field) const { field = in.number(key); }
    void kind(const QString &key, int &field) const { field = in.kind(key); }
    void choice(const QString &key, int &field, int largest) const { field = in.choice(key, largest); }
    void flag(const QString &key, bool &field) const { field = in.flag(key); }
};

struct TariffWriter
{
    SectionWriter &out;
    void number(const QString &key, double field) const { out.number(key, field); }
    void kind(const QString &key, int field) const { out.number(key, field); }
    void choice(const QString &key, int field, int) const { out.number(key, field); }
    void flag(const QString &key, bool field) const { out.flag(key, field); }
};

void loadRecord(ConnectionRecord &record, const SettingsStore &store)
{
    const SectionReader in(store, record.EntryName);
    record.RateSettingFlag = in.flag(QStringLiteral("RateSettingFlag"));
    visitTariff(record, TariffReader {in});
    ReadEntryTotals(record, [&in](const QString &key) { return in.text(key, QString()); });
    record.TelephoneMoneyNoHoliday = in.choice(QStringLiteral("TelephoneMoneyNoHoliday"), 1);
}

// Hands the entry's totals with their keys to visit, as visitTariff does its tariff, and
// its last use as text(key, field). Every writer and reader of the totals walks it.
template <typename Record, typename Visitor>
void visitTotals(Record &record, Visitor &&visit)
{
    visit.number(QStringLiteral("TotalTime"), record.TotalTime);
    visit.number(QStringLiteral("TotalMoney"), record.TotalMoney);
    visit.number(QStringLiteral("TotalBeforeMonthMoney"), record.TotalBeforeMonthMoney);
    visit.number(QStringLiteral("TotalBeforeMonthTime"), record.TotalBeforeMonthTime);
    visit.flag(QStringLiteral("IncludedStaticRate"), record.IncludedStaticRate);
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        visit.number(zoneKey("TotalTimeZoneTime", zone), record.TotalTimeZoneTime[zone]);
        visit.number(zoneKey("TotalTimeZoneMoney", zone), record.TotalTimeZoneMoney[zone]);
        visit.number(zoneKey("StaticTimeZoneOverTime", zone), record.StaticTimeZoneOverTime[zone]);
    }
    visit.text(QStringLiteral("LastAccessDateAndTime"), record.LastAccessDateAndTime);
}

struct TotalsReader
{
    const std::function<QString(const QString &)> &in;
    void number(const QString &key, double &field) const { field = ReadNumber(in(key)); }
    void flag(const QString &key, bool &field) const { field = ReadBoolean(in(key), false); }
    void text(const QString &key, QString &field) const { field = in(key); }
};

struct TotalsWriter
{
    SettingTexts &out;
    void number(const QString &key, double field) const { out.append({key, NumberText(field)}); }
    void flag(const QString &key, bool field) const { out.append({key, BooleanText(field)}); }
    void text(const QString &key, const QString &field) const { out.append({key, field}); }
};

void writeTexts(SectionWriter &out, const SettingTexts &texts)
{
    for (const auto &[key, text] : texts)
        out.text(key, text);
}

} // namespace

SettingTexts EntryTotalsTexts(const ConnectionRecord &record)
{
    SettingTexts texts;
    visitTotals(record, TotalsWriter {texts});
    return texts;
}

void ReadEntryTotals(ConnectionRecord &record,
                     const std::function<QString(const QString &)> &text)
{
    visitTotals(record, TotalsReader {text});
}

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
        if (slot < table.SlotsInUse()) {
            loadRecord(fresh, store);
            ResetRunningCopies(fresh);
        }
        record = fresh;
    }
}

void StampLastAccess(ConnectionRecord &record, const QDateTime &time)
{
    if (!StampedInLaterMonth(record.LastAccessDateAndTime, time))
        record.LastAccessDateAndTime = GeneralDateTimeText(time);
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
    visitTariff(record, TariffWriter {out});
    // Last month's totals go with the rest, so a rollover survives a later crash.
    ConnectionRecord saved = record;
    const QDateTime now = clock.now();
    if (!StampedInLaterMonth(record.LastAccessDateAndTime, now))
        saved.LastAccessDateAndTime = FormatLogDateTime(now);
    writeTexts(out, EntryTotalsTexts(saved));
    out.number(QStringLiteral("TelephoneMoneyNoHoliday"), record.TelephoneMoneyNoHoliday);
}

namespace {

// Environments keys of slots 0 to EntryCount - 1 hold their names; the others are emptied.
void writeEntryNames(const ConnectionTable &table, SettingsStore &store)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        const QString name = slot < table.SlotsInUse() ? table.slots[slot].EntryName : QString();
        store.WriteSetting(KavelinApplication, Environments, slotKey(slot), name);
    }
}

void writeEntryTotals(const ConnectionRecord &record, SettingsStore &store)
{
    if (record.EntryName.isEmpty())
        return;
    SectionWriter out(store, record.EntryName);
    writeTexts(out, EntryTotalsTexts(record));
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
    for (int slot = 0; slot < table.SlotsInUse(); ++slot)
        writeEntryTotals(table.slots[slot], store);
}
