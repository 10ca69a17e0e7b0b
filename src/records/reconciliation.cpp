#include "reconciliation.h"

#include "dial_up.h"
#include "prompts.h"
#include "settings_store.h"
#include "value_text.h"

namespace {

QString vanishedEntryMessage(const QString &name)
{
    return QStringLiteral(u"ﾀﾞﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(") + name
        + QStringLiteral(u")の定義情報が削除されています。") + u'\n'
        + QStringLiteral(u"この接続に関する情報はすべて削除されました。");
}

// Without the system's list nothing may be deleted: the known names keep their slots.
void keepKnownEntries(ConnectionTable &table)
{
    table.EntryCount = 0;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (!table.slots[slot].EntryName.isEmpty())
            table.EntryCount = slot + 1;
    }
}

} // namespace

void CollectModemLogFiles(QStringList &modemLogFiles, DialUp &dialUp)
{
    modemLogFiles.clear();
    for (int index = 0; index < SlotCount; ++index) {
        QString path;
        if (dialUp.correctModemLogFileName(index, path) != 0)
            continue;
        if (!path.isEmpty() && !modemLogFiles.contains(path))
            modemLogFiles.append(path);
    }
}

bool ReconcileEntries(ConnectionTable &table, QStringList &modemLogFiles, DialUp &dialUp,
                      SettingsStore &store, Prompts &prompts)
{
    CollectModemLogFiles(modemLogFiles, dialUp);

    table.EntryCount = 0;
    int count = 0;
    int lastError = 0;
    if (dialUp.correctDupNames(count, lastError) != 0) {
        prompts.ask(QStringLiteral("CorrectDupNames LastError = ") + NumberText(lastError),
                    PromptIcon::Exclamation, PromptButtons::YesNo);
        keepKnownEntries(table);
        return false;
    }
    table.EntryCount = qBound(0, count, SlotCount);

    QStringList systemEntries;
    for (int index = 0; index < table.EntryCount; ++index) {
        QString name;
        dialUp.getDupName(index, name);
        systemEntries.append(name);
    }

    QStringList known;
    for (const ConnectionRecord &record : table.slots)
        known.append(record.EntryName);
    for (const QString &entry : systemEntries) {
        if (entry.isEmpty() || known.contains(entry))
            continue;
        const int freeSlot = known.indexOf(QString());
        if (freeSlot < 0)
            continue;
        table.slots[freeSlot].EntryName = entry;
        known[freeSlot] = entry;
    }

    for (ConnectionRecord &record : table.slots) {
        if (record.EntryName.isEmpty() || systemEntries.contains(record.EntryName))
            continue;
        store.DeleteSection(KavelinApplication, record.EntryName);
        prompts.ask(vanishedEntryMessage(record.EntryName), PromptIcon::Information,
                    PromptButtons::Ok);
        record.EntryName.clear();
    }

    int packed = 0;
    for (int slot = 0; slot < SlotCount; ++slot) {
        QString name = table.slots[slot].EntryName;
        table.slots[slot].EntryName.clear();
        if (!name.isEmpty())
            table.slots[packed++].EntryName = name;
    }
    return true;
}
