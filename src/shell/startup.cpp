/*
 * Runs the whole program. It sets the application's identity, its translations, font and icon, and
 * sets up close handling first. It then keeps to one running copy, asking a running one to raise
 * its window instead, checks the platform and loads the dial-up library; a failure at any of these
 * steps ends the run. It then shows the splash, builds the ports and the Program, and leaves the
 * main window's load to a timer inside the event loop, so that the splash shows and a close
 * request can still end the load.
 */
#include "startup.h"

#include "application_event_pump.h"
#include "clock.h"
#include "close_signals.h"
#include "fonts.h"
#include "ini_settings_store.h"
#include "message_box_prompts.h"
#include "meter_pictures.h"
#include "platform_check.h"
#include "program.h"
#include "raise_request.h"
#include "selvic_dial_up.h"
#include "single_instance.h"
#include "splash_window.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

constexpr int SplashTimerMs = 300;
constexpr int SplashPauseMs = 1000;

// The standard buttons and dialogs speak Japanese like the rest of the program.
void useJapaneseQtTexts(QApplication &application)
{
    // The translator is parented to the application. It is installed only when the file loads;
    // otherwise the standard texts stay as they are.
    auto *translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int RunKavelin(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("Kavelin"));
    QApplication::setApplicationVersion(QStringLiteral("1.2.1"));
    QApplication::setDesktopFileName(QStringLiteral("jp.kavelin.kavelin"));
    useJapaneseQtTexts(application);
    UseJapaneseApplicationFont();
    QApplication::setWindowIcon(MeterIcon(MeterIconLook::Program));

    // Set up first, so that a shutdown ends the program at any point, message boxes included.
    CloseSignals closeSignals;
    bool ending = false;
    Program *running = nullptr;
    // Until the program runs, a close request marks the run as ending and makes the event loop
    // return 1. After that, the request goes through requestClose. The lambda captures locals by
    // reference, which outlive exec.
    QObject::connect(&closeSignals, &CloseSignals::closeRequested, &application, [&] {
        if (running) {
            running->requestClose();
            return;
        }
        ending = true;
        QCoreApplication::exit(1);
    });

    MessageBoxPrompts prompts;
    SingleInstance instance;
    // A second copy sends its raise request and returns 0 whether or not anyone answered.
    if (!instance.acquire()) {
        RaiseListener::askToRaise();
        return 0;
    }
    RaiseListener raiseListener;
    // A failure to listen is not checked: the copy runs on, and a second start will not raise it.
    raiseListener.listen();
    const PlatformCheckResult platform = CheckPlatform(LinuxPlatformInfo(), prompts);
    if (!platform.supported)
        return 1;

    QString loadError;
    std::unique_ptr<SelvicDialUp> dialUp = SelvicDialUp::load(loadError);
    if (!dialUp) {
        // The load error goes both to stderr and to a stop box before the run ends with 1.
        std::fprintf(stderr, "%s\n", qPrintable(loadError));
        prompts.ask(loadError, PromptIcon::Stop, PromptButtons::Ok);
        return 1;
    }

    frmSplash splash;
    splash.lblVersion()->setText(frmSplash::VersionText());
    splash.cutToUpperPanel();
    splash.show();
    // Processing events lets the splash paint before the slower setup that follows.
    QCoreApplication::processEvents();

    SystemClock clock;
    ApplicationEventPump pump;
    IniSettingsStore store(IniSettingsStore::DefaultPath(), &prompts);
    Program program({clock, *dialUp, pump, prompts, store}, platform.PlatformCode);
    // The gate exists as soon as Program is constructed, so the prompts can hold boxes back from
    // here on.
    prompts.setGate(&program.gate());

    // The timer is parented to the splash and fires only once exec below runs the loop. That is
    // why a close request during the load can still set ending.
    QTimer::singleShot(SplashTimerMs, &splash, [&] {
        splash.cutToUpperPanel();
        QCoreApplication::processEvents();
        pump.sleep(SplashPauseMs);
        // Message boxes of the load stand over the splash.
        prompts.setOwner(&splash);
        program.LoadMainWindow();
        prompts.setOwner(&program.window());
        // If a close request arrived during the load, the program is neither marked running nor
        // started, and the loop returns the 1 that was already requested.
        if (!ending) {
            running = &program;
            QObject::connect(&raiseListener, &RaiseListener::raiseRequested, &program,
                             &Program::raiseWindow);
            program.start();
        }
        // The splash closes in both cases.
        splash.close();
    });
    return application.exec();
}
