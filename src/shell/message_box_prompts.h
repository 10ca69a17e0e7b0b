#pragma once

#include "prompts.h"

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

    PromptAnswer ask(const QString &text, PromptIcon icon, PromptButtons buttons,
                     const QString &caption = QString()) override;

private:
    QWidget *owner() const;

    QPointer<QWidget> m_owner;
};
