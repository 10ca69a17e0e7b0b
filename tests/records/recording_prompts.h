#pragma once

#include "prompts.h"

#include <QStringList>

// Keeps every message the code under test shows.
class RecordingPrompts final : public Prompts
{
public:
    PromptAnswer ask(const QString &text, PromptIcon, PromptButtons, const QString &) override
    {
        texts.append(text);
        return PromptAnswer::Ok;
    }
    QStringList texts;
};
