#include "reconciliation.h"

#include "dial_up.h"
#include "prompts.h"
#include "settings_store.h"
#include "value_text.h"

#include <cerrno>

namespace {

QString vanishedEntryMessage(const QString &name)
{
    return QStringLiteral(u"ﾀﾞﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(") + name
        + QStringLiteral(u")の定義情報が削除されています。") + u'\n'
        + QStringLiteral(u"この接続に関する情報はすべて削除されました。");
}

QString caseClashMessage(const QString &name, const QString &metered)
{
    return QStringLiteral(u"ﾀﾞﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(") + name + QStringLiteral(u")は、(") + metered
        + QStringLiteral(u")と名前の大文字・小文字だけが違うため、料金を計測しません。") + u'\n'
        + QStringLiteral(u"計測するには、どちらかの名前を変更してください。");
}

// The name among `names` whose settings section `name` would address; empty when none.
QString sectionOwner(const QStringList &names, const QString &name)
{
    for (const QString &other : names) {
        if (SameSection(other, name))
            return other;
    }
    return QString();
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

// The entries could not be listed because this process lacks the dialers' group: what is
// wrong, and how to mend it.
QString dialerGroupMessage(const DialerGroup &group)
{
    const QString user = group.user.isEmpty() ? QStringLiteral("$USER") : group.user;
    if (group.member)
        return QStringLiteral(u"ユーザー %1 はグループ dip に加えられていますが、このログインには"
                              u"まだ反映されていないため、ダイヤルアップ接続の一覧 (/etc/ppp/peers) "
                              u"を読めません。\nログアウトしてログインし直してください。")
            .arg(user);
    return QStringLiteral(u"ユーザー %1 はグループ dip に入っていないため、ダイヤルアップ接続の一覧 "
                          u"(/etc/ppp/peers) を読めず、接続できません。\n端末で\n\n"
                          u"    sudo adduser %1 dip\n\nを実行し、ログインし直してください。")
        .arg(user);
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
        const DialerGroup group = lastError == EACCES ? dialUp.dialerGroup() : DialerGroup{{}, true, true};
        if (!group.held)
            prompts.ask(dialerGroupMessage(group), PromptIcon::Exclamation, PromptButtons::Ok);
        else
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

    // Names that differ only in letter case share one section of the store, so only the first
    // of them is metered: known entries in slot order, then new ones in the system's order.
    // The others get no slot, and the user is told why.
    const auto refuseCaseClash = [&](const QString &name, const QStringList &metered) {
        const QString owner = sectionOwner(metered, name);
        if (!owner.isEmpty())
            prompts.ask(caseClashMessage(name, owner), PromptIcon::Information, PromptButtons::Ok);
        return !owner.isEmpty();
    };
    QStringList kept;
    QStringList refused;
    for (ConnectionRecord &record : table.slots) {
        if (record.EntryName.isEmpty() || !systemEntries.contains(record.EntryName))
            continue;
        if (refuseCaseClash(record.EntryName, kept)) {
            refused.append(record.EntryName);
            record.EntryName.clear();
        } else {
            kept.append(record.EntryName);
        }
    }

    QStringList known;
    for (const ConnectionRecord &record : table.slots)
        known.append(record.EntryName);
    QStringList metered = kept;
    for (const QString &entry : systemEntries) {
        if (entry.isEmpty() || known.contains(entry) || refused.contains(entry)
            || refuseCaseClash(entry, metered))
            continue;
        const int freeSlot = known.indexOf(QString());
        if (freeSlot < 0)
            continue;
        table.slots[freeSlot].EntryName = entry;
        known[freeSlot] = entry;
        metered.append(entry);
    }

    for (ConnectionRecord &record : table.slots) {
        if (record.EntryName.isEmpty() || systemEntries.contains(record.EntryName))
            continue;
        // A kept entry whose name differs only in case reads this section: it stays.
        if (sectionOwner(kept, record.EntryName).isEmpty())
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
