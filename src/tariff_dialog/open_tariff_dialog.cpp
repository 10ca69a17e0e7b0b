#include "open_tariff_dialog.h"

#include "app_state.h"
#include "set_rate_dialog.h"
#include "tariff_dialog_model.h"
#include "tariff_dialog_opening.h"

void OpenTariffDialog(QWidget *mainWindow, AppState &state, SettingsStore &store,
                      ConnectionLog &log, const Clock &clock, Prompts &prompts, EventPump &pump)
{
    if (!MayOpenTariffDialog(state, prompts, pump))
        return;
    TariffDialogModel model(state.table, store, log, clock);
    frmSetRate dialog(model, prompts, mainWindow);
    // A modal event loop: the main window's monitor timer keeps firing behind the dialog.
    dialog.exec();
}
