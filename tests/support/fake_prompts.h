#pragma once

#include "prompts.h"

#include <QList>

#include <functional>

// Records every message box and answers with a preset answer.
class FakePrompts final : public Prompts
{
public:
    struct Shown
    {
        QString text;
        PromptIcon icon;
        PromptButtons buttons;
        QString caption;
    };

    PromptAnswer ask(const QString &text, PromptIcon icon, PromptButtons buttons,
                     const QString &caption) override
    {
        shown.append({text, icon, buttons, caption});
        if (whileAsked)
            whileAsked();
        return answer;
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Shown &box : shown)
            result.append(box.text);
        return result;
    }

    QList<Shown> shown;
    PromptAnswer answer = PromptAnswer::Ok;
    // Called while each box stands, to look at the windows behind it.
    std::function<void()> whileAsked;
};
