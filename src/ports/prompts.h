#pragma once

#include <QString>

enum class PromptIcon { Information, Question, Exclamation, Stop };
// YesNoDefaultNo: a destructive question, whose Enter key answers No.
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoDefaultNo };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// Message boxes. The core builds the exact texts; the widget layer shows them.
class Prompts
{
public:
    virtual ~Prompts() = default;
    // An empty caption means the application title.
    virtual PromptAnswer ask(const QString &text, PromptIcon icon, PromptButtons buttons,
                             const QString &caption = QString()) = 0;
    // A message with only an OK button, which needs no answer: the caller goes on at once
    // where the box cannot be waited for (inside a monitor tick), and the box follows.
    virtual void tell(const QString &text, PromptIcon icon, const QString &caption = QString())
    {
        ask(text, icon, PromptButtons::Ok, caption);
    }
    // Whether to hang up the line in use (stop icon, Yes and No). Such a question closes by
    // itself, answering No, when withdrawLineQuestions() is called while it stands.
    virtual PromptAnswer askAboutLine(const QString &text)
    {
        return ask(text, PromptIcon::Stop, PromptButtons::YesNo);
    }
    // The line the questions ask about has gone, or the program must end without an answer.
    virtual void withdrawLineQuestions() {}
};
