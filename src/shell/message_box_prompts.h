#pragma once

#include "prompts.h"
#include "tick_gate.h"

#include <QPointer>
#include <QWidget>

// Prompts as Qt message boxes over the active window.
class MessageBoxPrompts final : public Prompts
{
public:
    // The window a box stands over when none of the program's windows is active, such as the
    // splash during the main window's load: the box belongs to it, so it is never hidden
    // behind it. A hidden or minimized owner leaves the box on its own.
    void setOwner(QWidget *owner) { m_owner = owner; }
    // Boxes told inside a monitor tick are shown once it has returned, so that the monitor
    // keeps ticking behind them.
    void setGate(TickGate *gate) { m_gate = gate; }

    PromptAnswer ask(const QString &text, PromptIcon icon, PromptButtons buttons,
                     const QString &caption = QString()) override;
    void tell(const QString &text, PromptIcon icon, const QString &caption = QString()) override;

private:
    QWidget *owner() const;

    QPointer<QWidget> m_owner;
    QPointer<TickGate> m_gate;
};
