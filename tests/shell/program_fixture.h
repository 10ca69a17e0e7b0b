#pragma once

#include "app_state.h"
#include "ini_settings_store.h"
#include "main_window.h"
#include "monitor.h"
#include "program.h"
#include "shell_fakes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

// The ways out of the program: the exit button, 終了(&X), the close box and, where the test
// catches it, SIGTERM.
enum class Trigger { Button, Menu, CloseBox, Sigterm };

inline void leave(frmMain &window, Trigger trigger)
{
    switch (trigger) {
    case Trigger::Button:
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("CommandExit")), Qt::LeftButton);
        break;
    case Trigger::Menu:
        window.findChild<QAction *>(QStringLiteral("mnuExit"))->trigger();
        break;
    case Trigger::CloseBox:
        window.close();
        break;
    case Trigger::Sigterm:
        std::raise(SIGTERM);
        break;
    }
}

// The message box the user sees, if any.
inline QMessageBox *shownBox()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// A table of the window's ways out, as the column "trigger".
inline void addWindowTriggers()
{
    QTest::addColumn<int>("trigger");
    QTest::newRow("exit button") << int(Trigger::Button);
    QTest::newRow("menu command") << int(Trigger::Menu);
    QTest::newRow("close box") << int(Trigger::CloseBox);
}

// A whole program in a temporary folder (settings file and log file), on a scripted line,
// with scripted message boxes and a fixed clock: Monday 2 March 2026, 10:00 (day zone). The
// pending events run the application's, after the test's hook.
struct ProgramFixture
{
    QTemporaryDir folder;
    FakeClock clock {QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0))};
    HookedApplicationPump pump {clock};
    ScriptedPrompts prompts;
    ScriptedLine line;
    std::unique_ptr<IniSettingsStore> store;
    std::unique_ptr<Program> program;

    ProgramFixture()
    {
        QDir::setCurrent(folder.path());
        store = std::make_unique<IniSettingsStore>(folder.filePath(QStringLiteral("Kavelin.ini")));
    }

    // An entry with a time-rate tariff of 10 yen per started minute, telephone included,
    // last used this month.
    void addEntry(const QString &name, int slot, double totalTime = 0, double totalMoney = 0)
    {
        line.entries.append(name);
        write(QStringLiteral("Environments"), QStringLiteral(" %1").arg(slot), name);
        write(name, QStringLiteral("RateSettingFlag"), QStringLiteral("True"));
        write(name, QStringLiteral("RateKind"), QStringLiteral(" 2"));
        write(name, QStringLiteral("NoStaticKind"), QStringLiteral(" 1"));
        write(name, QStringLiteral("NoStaticRateMoney"), QStringLiteral(" 10"));
        write(name, QStringLiteral("TotalTime"), QStringLiteral(" %1").arg(totalTime));
        write(name, QStringLiteral("TotalMoney"), QStringLiteral(" %1").arg(totalMoney));
        write(name, QStringLiteral("LastAccessDateAndTime"), QStringLiteral("2026/03/01 12:00:00"));
    }

    void write(const QString &section, const QString &key, const QString &value)
    {
        store->WriteSetting(QStringLiteral("Kavelin"), section, key, value);
    }

    QString read(const QString &section, const QString &key) const
    {
        return store->ReadSetting(QStringLiteral("Kavelin"), section, key, QStringLiteral("(none)"));
    }

    Program &load() { return load(prompts); }

    Program &load(Prompts &boxes)
    {
        program = std::make_unique<Program>(ProgramPorts {clock, line, pump, boxes, *store}, 98);
        program->LoadMainWindow();
        return *program;
    }

    void tick()
    {
        clock.advanceMs(1000);
        program->monitor().MonitorTick();
    }

    // The program with `name`'s line up (600 s and ￥100 booked before), shown, its monitor
    // ticking on the real timer.
    void connectAndStart(const QString &name, Prompts &boxes)
    {
        addEntry(name, 0, 600, 100);
        load(boxes);
        line.connect(name, 0, 2, 0);
        program->start();
        QTRY_VERIFY(program->state().monitor.Connected);
    }
    void connectAndStart(const QString &name) { connectAndStart(name, prompts); }
};
