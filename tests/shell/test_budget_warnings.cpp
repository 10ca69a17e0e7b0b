#include "app_state.h"
#include "budget_guard.h"
#include "budget_warnings.h"
#include "fake_clock.h"
#include "fake_dial_up.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// A followed connection of slot 0 whose running total is raised by hand.
struct Rig
{
    explicit Rig(bool hangUp) : dialUp(clock), guard(state, dialUp), warnings(guard, window)
    {
        ConnectionRecord &record = state.table.slots[0];
        record.EntryName = QStringLiteral("flets");
        record.BudgetMoney = 100;
        record.BudgetHangUp = hangUp;
        state.table.EntryCount = 1;
        state.monitor.Connected = true;
        state.monitor.CurrentEntryName = record.EntryName;
        state.monitor.TickTime = QDateTime(QDate(2026, 12, 3), QTime(10, 0));
        guard.followConnection();
        guard.check();
    }

    void tickWith(double total, int seconds)
    {
        state.table.slots[0].RunningTotalMoney = total;
        state.monitor.TickTime = state.monitor.TickTime.addSecs(seconds);
        guard.check();
    }

    template <typename T>
    QList<T *> visible(const QString &name) const
    {
        QList<T *> shown;
        for (T *widget : window.findChildren<T *>(name)) {
            if (widget->isVisible())
                shown << widget;
        }
        return shown;
    }

    AppState state;
    FakeClock clock;
    FakeDialUp dialUp;
    BudgetGuard guard;
    QMainWindow window;
    BudgetWarnings warnings;
};

} // namespace

class TestBudgetWarnings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void warningsDoNotBlockAndNoteTheStatusBar()
    {
        Rig rig(false);
        rig.window.show();
        rig.tickWith(85, 1);
        QCOMPARE(rig.warnings.statusNote()->text(),
                 QStringLiteral("flets の今月の料金が予算の80%に達しました（￥85 / 予算 ￥100）。"));
        const QList<QMessageBox *> boxes = rig.visible<QMessageBox>(QStringLiteral("BudgetNotice"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!boxes[0]->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        rig.tickWith(100, 1);
        QVERIFY(rig.warnings.statusNote()->text().contains(QStringLiteral("予算に達しました")));
        QCOMPARE(rig.visible<QMessageBox>(QStringLiteral("BudgetNotice")).size(), 2);
        QVERIFY(rig.visible<QDialog>(QStringLiteral("BudgetCountdown")).isEmpty());
    }

    void countdownCountsAndItsButtonKeepsTheLine()
    {
        Rig rig(true);
        rig.window.show();
        rig.tickWith(100, 1);
        QDialog *countdown = rig.warnings.countdownWindow();
        QVERIFY(countdown && countdown->isVisible() && !countdown->isModal());
        const auto *text = countdown->findChild<QLabel *>(QStringLiteral("LabelCountdown"));
        QVERIFY(text->text().endsWith(QStringLiteral("あと 30 秒で切断します。")));
        rig.tickWith(100, 12);
        QVERIFY(text->text().endsWith(QStringLiteral("あと 18 秒で切断します。")));
        auto *keep = countdown->findChild<QPushButton *>(QStringLiteral("CommandKeepConnection"));
        QCOMPARE(keep->text(), QStringLiteral("接続を続ける"));
        keep->click();
        QTRY_VERIFY(!rig.warnings.countdownWindow());
        rig.tickWith(120, 60);
        QVERIFY(rig.dialUp.disconnected.isEmpty());
    }

    void countdownRunOutHangsUpAndCloses()
    {
        Rig rig(true);
        rig.window.show();
        rig.tickWith(100, 1);
        QVERIFY(rig.warnings.countdownWindow());
        rig.tickWith(130, 30);
        QCOMPARE(rig.dialUp.disconnected, QStringList { QStringLiteral("flets") });
        QTRY_VERIFY(!rig.warnings.countdownWindow());
    }
};

QTEST_MAIN(TestBudgetWarnings)
#include "test_budget_warnings.moc"
