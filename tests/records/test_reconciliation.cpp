/*
 * Checks ReconcileEntries, which matches the entry names held in a ConnectionTable and the
 * settings store against the dial-up entry list reported by FakeDialUp, and reports through
 * FakePrompts. Each test seeds stored names with Rig::store, sets the fake's list or error, and
 * runs reconcile once. It then inspects slot names, EntryCount, deleted store sections, prompt
 * texts, icons and buttons, and the modem log file list. The expected prompt texts are built by
 * vanished and notMetered so they compare exactly.
 */
#include "fake_clock.h"
#include "fake_dial_up.h"
#include "fake_prompts.h"
#include "memory_settings_store.h"
#include "reconciliation.h"

#include <QTest>

#include <cerrno>

namespace {

// Exact prompt text expected when a stored entry name is missing from the system's list. It is
// shown with the Information icon, an Ok button and an empty caption.
QString vanished(const QString &name)
{
    return QStringLiteral(u"ﾀﾞﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(") + name
        + QStringLiteral(u")の定義情報が削除されています。\nこの接続に関する情報はすべて削除されました。");
}

// Exact prompt text for a system entry whose name differs from a metered one only in letter case.
// The first argument is the unmetered name and the second the metered one.
QString notMetered(const QString &name, const QString &metered)
{
    return QStringLiteral(u"ﾀﾞﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(") + name + QStringLiteral(u")は、(") + metered
        + QStringLiteral(u")と名前の大文字・小文字だけが違うため、料金を計測しません。\n"
                         u"計測するには、どちらかの名前を変更してください。");
}

// Lists every slot's name, including the empty ones past EntryCount, so a name left behind in a
// later slot shows up in comparisons.
QStringList names(const ConnectionTable &table)
{
    QStringList result;
    for (const ConnectionRecord &record : table.slots)
        result.append(record.EntryName);
    return result;
}

// Pads with empty names up to SlotCount, so an expected list can be compared with names().
QStringList padded(QStringList list)
{
    while (list.size() < SlotCount)
        list.append(QString());
    return list;
}

struct Rig
{
    // clock is declared before dialUp, so it is constructed by the time dialUp takes it.
    Rig() : dialUp(clock) {}

    // Puts names into slots in order and gives each non-empty name a section holding TotalTime "
    // 60", so a section's survival or deletion can be observed. An empty name leaves a gap with no
    // section. EntryCount is left for reconcile to set.
    void store(const QStringList &stored)
    {
        for (int slot = 0; slot < stored.size(); ++slot) {
            table.slots[slot].EntryName = stored[slot];
            if (!stored[slot].isEmpty())
                settings.WriteSetting(KavelinApplication, stored[slot], "TotalTime", " 60");
        }
    }

    void reconcile() { ReconcileEntries(table, modemLogFiles, dialUp, settings, prompts); }

    FakeClock clock;
    FakeDialUp dialUp;
    MemorySettingsStore settings;
    FakePrompts prompts;
    ConnectionTable table;
    QStringList modemLogFiles;
};

} // namespace

class TestReconciliation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // B is missing from the system, so its slot is removed, C moves up to slot 1, and the new D
    // takes slot 2. Only B's section is deleted, and exactly one prompt names B.
    void vanishedAndNewEntries()
    {
        Rig rig;
        rig.store({"A", "B", "C"});
        rig.dialUp.dupNames = {"A", "C", "D"};
        rig.reconcile();
        QCOMPARE(names(rig.table), padded({"A", "C", "D"}));
        QCOMPARE(rig.table.EntryCount, 3);
        QCOMPARE(rig.settings.deletedSections, QStringList({"B"}));
        QVERIFY(!rig.settings.hasSection(KavelinApplication, "B"));
        QVERIFY(rig.settings.hasSection(KavelinApplication, "A"));
        QCOMPARE(rig.prompts.texts(), QStringList({vanished("B")}));
        QCOMPARE(rig.prompts.shown.first().icon, PromptIcon::Information);
        QCOMPARE(rig.prompts.shown.first().buttons, PromptButtons::Ok);
        QCOMPARE(rig.prompts.shown.first().caption, QString());
    }

    // With nothing stored, the slots take the system's order as given, and nothing is prompted.
    void firstRun()
    {
        Rig rig;
        rig.dialUp.dupNames = {"Second", "First", QStringLiteral(u"ﾌﾟﾛﾊﾞｲﾀﾞ")};
        rig.reconcile();
        QCOMPARE(names(rig.table), padded({"Second", "First", QStringLiteral(u"ﾌﾟﾛﾊﾞｲﾀﾞ")}));
        QCOMPARE(rig.table.EntryCount, 3);
        QVERIFY(rig.prompts.shown.isEmpty());
    }

    // Twelve system entries, but the table keeps only the first ten, in system order.
    void twelveSystemEntries()
    {
        Rig rig;
        for (int index = 0; index < 12; ++index)
            rig.dialUp.dupNames.append(QStringLiteral("Entry %1").arg(index));
        rig.reconcile();
        QCOMPARE(rig.table.EntryCount, 10);
        QCOMPARE(names(rig.table), rig.dialUp.dupNames.first(10));
    }

    // Names are compared exactly: stored Provider and system provider are different entries, so
    // Provider is reported as vanished and provider takes the slot.
    void namesCompareExactly()
    {
        Rig rig;
        rig.store({"Provider"});
        rig.dialUp.dupNames = {"provider"};
        rig.reconcile();
        QCOMPARE(names(rig.table), padded({"provider"}));
        QCOMPARE(rig.prompts.texts(), QStringList({vanished("Provider")}));
    }

    // Mended: names that differ only in letter case are two peers, but the store gives them one
    // section. Only the first is metered; the other gets no slot and a message saying why,
    // and no section a metered entry reads is deleted.
    void namesDifferingOnlyInCase_data()
    {
        // Columns: stored names, system names, expected slot names, prompt texts, and deleted
        // sections.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QStringList>("slots");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("deleted");
        // On a first run with isp, Other and ISP, isp and Other get slots and ISP gets the
        // message. EntryCount is still 3, because every row expects EntryCount to equal the system
        // list's size.
        QTest::newRow("first run")
            << QStringList() << QStringList({"isp", "Other", "ISP"}) << QStringList({"isp", "Other"})
            << QStringList({notMetered("ISP", "isp")}) << QStringList();
        QTest::newRow("a new entry like a known one")
            << QStringList({"isp"}) << QStringList({"ISP", "isp"}) << QStringList({"isp"})
            << QStringList({notMetered("ISP", "isp")}) << QStringList();
        // Letter-case matching extends to full-width letters.
        QTest::newRow("full-width letters")
            << QStringList({QStringLiteral(u"ＩＳＰ")}) << QStringList({QStringLiteral(u"ｉｓｐ"), QStringLiteral(u"ＩＳＰ")})
            << QStringList({QStringLiteral(u"ＩＳＰ")})
            << QStringList({notMetered(QStringLiteral(u"ｉｓｐ"), QStringLiteral(u"ＩＳＰ"))}) << QStringList();
        QTest::newRow("both known from an older run")
            << QStringList({"isp", "ISP"}) << QStringList({"isp", "ISP"}) << QStringList({"isp"})
            << QStringList({notMetered("ISP", "isp")}) << QStringList();
        // When one of two case-variants disappears, its vanished message is shown, but no section
        // is deleted, since the remaining entry reads the same section.
        QTest::newRow("both known, the second one removed")
            << QStringList({"isp", "ISP"}) << QStringList({"isp"}) << QStringList({"isp"})
            << QStringList({vanished("ISP")}) << QStringList();
        QTest::newRow("both known, the first one removed")
            << QStringList({"isp", "ISP"}) << QStringList({"ISP"}) << QStringList({"ISP"})
            << QStringList({vanished("isp")}) << QStringList();
        // A rename that changes only the case is the one row here that deletes a section: the old
        // name's.
        QTest::newRow("renamed in letter case only")
            << QStringList({"isp"}) << QStringList({"ISP"}) << QStringList({"ISP"})
            << QStringList({vanished("isp")}) << QStringList({"isp"});
    }
    void namesDifferingOnlyInCase()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, system);
        QFETCH(QStringList, slots);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, deleted);
        Rig rig;
        rig.store(stored);
        rig.dialUp.dupNames = system;
        rig.reconcile();
        QCOMPARE(names(rig.table), padded(slots));
        QCOMPARE(rig.table.EntryCount, system.size());
        QCOMPARE(rig.prompts.texts(), messages);
        QCOMPARE(rig.settings.deletedSections, deleted);
        // When nothing was deleted, the first stored name's section must still read " 60".
        if (deleted.isEmpty() && !stored.isEmpty())
            QCOMPARE(rig.settings.ReadSetting(KavelinApplication, stored.first(), "TotalTime", "none"),
                     QStringLiteral(" 60"));
    }

    // A and C keep slots 0 and 2, N fills the gap at slot 1, and M goes after them at slot 3.
    void knownEntriesKeepTheirOrderAndNewOnesFillGaps()
    {
        Rig rig;
        rig.store({"A", "", "C"});
        rig.dialUp.dupNames = {"N", "C", "A", "M"};
        rig.reconcile();
        QCOMPARE(names(rig.table), padded({"A", "N", "C", "M"}));
        QCOMPARE(rig.table.EntryCount, 4);
    }

    // A full table whose entry was replaced keeps an empty slot inside EntryCount for this run.
    void fullTableWithAReplacedEntry()
    {
        // Entry 4 is replaced by Renamed. The entries after it move up a slot, Renamed gets no
        // slot, the last slot stays empty, EntryCount stays 10, and Entry 4's section is deleted.
        Rig rig;
        QStringList stored;
        for (int index = 0; index < 10; ++index)
            stored.append(QStringLiteral("Entry %1").arg(index));
        rig.store(stored);
        QStringList system = stored;
        system[4] = QStringLiteral("Renamed");
        rig.dialUp.dupNames = system;
        rig.reconcile();
        QCOMPARE(rig.table.EntryCount, 10);
        stored.removeAt(4);
        QCOMPARE(names(rig.table), padded(stored));
        QCOMPARE(rig.settings.deletedSections, QStringList({"Entry 4"}));
    }

    // Mended: without the system's list nothing is deleted and the known entries keep slots.
    void entryListUnavailable()
    {
        Rig rig;
        rig.store({"A", "", "C"});
        // A failure other than the dialers-group case is shown with the generic LastError text, an
        // Exclamation icon and Yes/No buttons.
        rig.dialUp.dupNamesError = 87;
        rig.reconcile();
        // A positive error number is preceded by a space where a sign would go, so 87 appears as
        // "=  87", while -5 appears as "= -5".
        QCOMPARE(rig.prompts.texts(), QStringList({"CorrectDupNames LastError =  87"}));
        QCOMPARE(rig.prompts.shown.first().icon, PromptIcon::Exclamation);
        QCOMPARE(rig.prompts.shown.first().buttons, PromptButtons::YesNo);
        // The slots and EntryCount stay as stored, gap included.
        QCOMPARE(names(rig.table), padded({"A", "", "C"}));
        QCOMPARE(rig.table.EntryCount, 3);
        QVERIFY(rig.settings.deletedSections.isEmpty());
    }

    // Mended: a user outside group dip, whom /etc/ppp/peers refuses, was shown
    // "CorrectDupNames LastError = 13" with はい/いいえ and no hint. The message says what is
    // wrong and how to mend it; a refusal for another reason keeps the library's error.
    void entryListRefusedToAUserOutsideTheDialersGroup_data()
    {
        // held and member describe the group check the fake reports for the user. A user who is
        // not a member, or who is a member whose login does not yet hold the group, gets a
        // specific text with an Ok button. Only a user holding the group keeps the generic error
        // text.
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("text");
        QTest::addColumn<PromptButtons>("buttons");
        QTest::newRow("not in dip")
            << false << false
            << QStringLiteral(u"ユーザー taro はグループ dip に入っていないため、ダイヤルアップ接続の一覧 "
                              u"(/etc/ppp/peers) を読めず、接続できません。\n端末で\n\n"
                              u"    sudo adduser taro dip\n\nを実行し、ログインし直してください。")
            << PromptButtons::Ok;
        QTest::newRow("added to dip, not logged in again")
            << false << true
            << QStringLiteral(u"ユーザー taro はグループ dip に加えられていますが、このログインには"
                              u"まだ反映されていないため、ダイヤルアップ接続の一覧 (/etc/ppp/peers) "
                              u"を読めません。\nログアウトしてログインし直してください。")
            << PromptButtons::Ok;
        QTest::newRow("in dip, refused for another reason")
            << true << true << QStringLiteral("CorrectDupNames LastError =  13")
            << PromptButtons::YesNo;
    }

    void entryListRefusedToAUserOutsideTheDialersGroup()
    {
        QFETCH(bool, held);
        QFETCH(bool, member);
        QFETCH(QString, text);
        QFETCH(PromptButtons, buttons);
        Rig rig;
        rig.store({"A"});
        // Only a permission error leads to the group check; entryListUnavailable shows that
        // another error number goes straight to the generic text.
        rig.dialUp.dupNamesError = EACCES;
        rig.dialUp.group = {QStringLiteral("taro"), held, member};
        rig.reconcile();
        QCOMPARE(rig.prompts.texts(), QStringList({text}));
        QCOMPARE(rig.prompts.shown.first().icon, PromptIcon::Exclamation);
        QCOMPARE(rig.prompts.shown.first().buttons, buttons);
        QCOMPARE(names(rig.table), padded({"A"}));
        QVERIFY(rig.settings.deletedSections.isEmpty());
    }

    void negativeLastError()
    {
        Rig rig;
        rig.dialUp.dupNamesError = -5;
        rig.reconcile();
        QCOMPARE(rig.prompts.texts(), QStringList({"CorrectDupNames LastError = -5"}));
        // No stored names and no system list leave EntryCount at 0.
        QCOMPARE(rig.table.EntryCount, 0);
    }

    void modemLogFiles()
    {
        Rig rig;
        // Null and empty names are dropped and a repeated path is kept once, in first-seen order.
        // The earlier list is replaced, not appended to, as the "stale" entry shows.
        rig.dialUp.modemLogFileNames = {"/var/log/ppp.log", QString(), "", "/var/log/ppp.log",
                                        "/var/log/other.log"};
        rig.modemLogFiles = {"stale"};
        rig.reconcile();
        QCOMPARE(rig.modemLogFiles, QStringList({"/var/log/ppp.log", "/var/log/other.log"}));
    }
};

QTEST_GUILESS_MAIN(TestReconciliation)
#include "test_reconciliation.moc"
