#include "message_box_prompts.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::Exclamation: return QMessageBox::Warning;
    case PromptIcon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoDefaultNo: return QMessageBox::Yes | QMessageBox::No;
    }
    return QMessageBox::Ok;
}

} // namespace

QWidget *MessageBoxPrompts::owner() const
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // A window manager may hide the boxes of a minimized window with it.
    return m_owner && m_owner->isVisible() && !m_owner->isMinimized() ? m_owner.data() : nullptr;
}

PromptAnswer MessageBoxPrompts::ask(const QString &text, PromptIcon icon, PromptButtons buttons,
                                    const QString &caption)
{
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? QStringLiteral("Kavelin") : caption, text,
                    boxButtons(buttons), owner());
    if (buttons == PromptButtons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    default:
        // Closed without a button (a close request while it stood): the safe answer.
        return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoDefaultNo
                 ? PromptAnswer::No
             : buttons == PromptButtons::OkCancel ? PromptAnswer::Cancel : PromptAnswer::Ok;
    }
}

void MessageBoxPrompts::tell(const QString &text, PromptIcon icon, const QString &caption)
{
    auto show = [this, text, icon, caption] { ask(text, icon, PromptButtons::Ok, caption); };
    if (m_gate)
        m_gate->run(show);
    else
        show();
}
