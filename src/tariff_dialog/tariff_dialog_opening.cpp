/*
 * Builds the refusal shown while a dial-up connection is up, and runs the opening check loop. The
 * loop lets events run, looks at the monitor, and asks again until the connection is gone or the
 * user cancels.
 */
#include "tariff_dialog_opening.h"

#include "app_state.h"
#include "event_pump.h"
#include "prompts.h"
#include "tariff_dialog_texts.h"

QString ConnectionUpMessage(const QString &entryName)
{
    // The entry name appears twice in the message.
    return QStringLiteral(u"只今、ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(") + entryName
        + QStringLiteral(u")が起動されています。\nﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸ(") + entryName
        + QStringLiteral(u") を終了して下さい。");
}

bool MayOpenTariffDialog(const AppState &state, Prompts &prompts, EventPump &pump)
{
    for (;;) {
        pump.processEvents();
        if (!state.monitor.Connected)
            return true;
        const int slot = state.monitor.CurrentSlot;
        // A slot outside the table gives an empty name.
        const QString name = slot >= 0 && slot < SlotCount ? state.table.slots[slot].EntryName
                                                           : QString();
        // Any answer other than Ok refuses to open.
        if (prompts.ask(ConnectionUpMessage(name), PromptIcon::Stop, PromptButtons::OkCancel,
                        TariffDialogCaption)
            != PromptAnswer::Ok)
            return false;
    }
}
