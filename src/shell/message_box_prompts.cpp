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

// A window that deletes itself on close (the budget countdown, the usage window) would take
// a box standing over it along; its nearest lasting ancestor owns the box instead.
QWidget *MessageBoxPrompts::owner() const
{
    QWidget *active = QApplication::activeWindow();
    while (active && active->testAttribute(Qt::WA_DeleteOnClose))
        active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
    if (active)
        return active;
    // A window manager may hide the boxes of a minimized window with it.
    return m_owner && m_owner->isVisible() && !m_owner->isMinimized() ? m_owner.data() : nullptr;
}

PromptAnswer MessageBoxPrompts::ask(const QString &text, PromptIcon icon, PromptButtons buttons,
                                    const QString &caption)
{
    return show(text, icon, buttons, caption, false);
}

PromptAnswer MessageBoxPrompts::askAboutLine(const QString &text)
{
    return show(text, PromptIcon::Stop, PromptButtons::YesNo, QString(), true);
}

void MessageBoxPrompts::withdrawLineQuestions()
{
    for (const QPointer<QMessageBox> &box : std::as_const(m_lineQuestions)) {
        if (box)
            box->done(0);
    }
}

PromptAnswer MessageBoxPrompts::show(const QString &text, PromptIcon icon, PromptButtons buttons,
                                     const QString &caption, bool aboutLine)
{
    // On the heap and watched: whatever else closes while it stands, the box is never freed
    // twice.
    QPointer<QMessageBox> box = new QMessageBox(
        boxIcon(icon), caption.isEmpty() ? QStringLiteral("Kavelin") : caption, text,
        boxButtons(buttons), owner());
    if (buttons == PromptButtons::YesNoDefaultNo)
        box->setDefaultButton(QMessageBox::No);
    if (aboutLine)
        m_lineQuestions.append(box);
    const int result = box->exec();
    m_lineQuestions.removeAll(box);
    m_lineQuestions.removeAll(nullptr);
    delete box.data();
    switch (result) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    case QMessageBox::Ok: return PromptAnswer::Ok;
    default:
        // Closed without a button (a close request while it stood, or withdrawn): the safe
        // answer.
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
