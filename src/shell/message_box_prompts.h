#pragma once

#include "prompts.h"

// Prompts as Qt message boxes over the active window.
class MessageBoxPrompts final : public Prompts
{
public:
    PromptAnswer ask(const QString &text, PromptIcon icon, PromptButtons buttons,
                     const QString &caption = QString()) override;
};
