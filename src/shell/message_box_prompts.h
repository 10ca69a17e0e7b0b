#pragma once

#include "prompts.h"
#include "tick_gate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QMessageBox;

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
    PromptAnswer askAboutLine(const QString &text) override;
    void withdrawLineQuestions() override;

private:
    QWidget *owner() const;
    PromptAnswer show(const QString &text, PromptIcon icon, PromptButtons buttons,
                      const QString &caption, bool aboutLine);

    QPointer<QWidget> m_owner;
    QList<QPointer<QMessageBox>> m_lineQuestions;
    QPointer<TickGate> m_gate;
};
