/*
 * Runs the log menu's save-as and delete commands. choosePath alternates between a freshly built
 * save dialog and ConfirmLogSavePath until the user cancels or picks a writable target. saveAs
 * hands that path to ConnectionLog and reports success, while deleteLog asks first and reports
 * only a failed delete. Every message goes through the shared Prompts object.
 */
#include "log_commands.h"

#include "connection_log.h"
#include "log_texts.h"
#include "prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

QString LogSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // If the documents location is unknown or is not an existing folder, the home folder is used
    // instead.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QFileDialog *MakeLogSaveDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent, LogSaveDialogTitle, LogSaveFolder());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QStringList filters = LogSaveDialogFilters();
    dialog->setNameFilters(filters);
    // Preselecting the first filter matches the first entry of the suffixes below, so the filter
    // and the default suffix start out in step.
    dialog->selectNameFilter(filters.constFirst());
    dialog->selectFile(LogSaveDefaultName);
    // A name typed without an extension gets the one of the filter chosen (none for all files).
    const QStringList suffixes {QStringLiteral("Csv"), QStringLiteral("Txt"), QString()};
    dialog->setDefaultSuffix(suffixes.constFirst());
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, filters, suffixes](const QString &filter) {
                         // Filters and suffixes are matched by position. A filter that is not
                         // found gives index -1, and value() then returns an empty string, so no
                         // suffix is added.
                         dialog->setDefaultSuffix(suffixes.value(filters.indexOf(filter)));
                     });
    // Kept false so that the dialog itself asks before an existing file is replaced;
    // ConfirmLogSavePath does not ask again.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    // Qt's own dialog, so the overwrite question and the look are the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    return dialog;
}

QString WriteProtectedText(const QString &path)
{
    return path + QStringLiteral("\nこのﾌｧｲﾙは書き込み禁止です。\n別のﾌｧｲﾙ名を指定してください。");
}

bool ConfirmLogSavePath(const QString &path, Prompts &prompts)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    // An existing target must itself be writable, and the containing folder must be writable in
    // every case, so a writable file in a read-only folder is still refused.
    if ((target.exists() && !target.isWritable()) || !folder.isWritable()) {
        prompts.ask(WriteProtectedText(path), PromptIcon::Exclamation, PromptButtons::Ok,
                    LogSaveDialogTitle);
        return false;
    }
    return true;
}

LogCommands::LogCommands(ConnectionLog &log, Prompts &prompts, QWidget *window)
    : QObject(window), m_log(log), m_prompts(prompts), m_window(window)
{
}

QString LogCommands::choosePath()
{
    for (;;) {
        // A new dialog is built each round and deleted before any prompt, so a refused path
        // reopens the dialog at its preset folder and name.
        QFileDialog *dialog = MakeLogSaveDialog(m_window);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        const QString path = accepted ? dialog->selectedFiles().value(0) : QString();
        delete dialog;
        // Both cancel and an accepted dialog with no selection come back empty and end the loop.
        if (path.isEmpty())
            return {};
        if (ConfirmLogSavePath(path, m_prompts))
            return path;
    }
}

void LogCommands::saveAs()
{
    const QString path = choosePath();
    // When SaveLogAs reports failure, the command ends without any message here.
    if (path.isEmpty() || !m_log.SaveLogAs(path))
        return;
    m_prompts.ask(LogSavedMessage(path), PromptIcon::Information, PromptButtons::Ok, LogSavedCaption);
}

void LogCommands::deleteLog()
{
    if (m_prompts.ask(LogDeleteQuestion, PromptIcon::Question, PromptButtons::YesNoDefaultNo,
                      LogDeleteCaption)
        != PromptAnswer::Yes)
        return;
    if (!m_log.DeleteLog())
        m_prompts.ask(LogDeleteFailedMessage(m_log.LogFilePath()), PromptIcon::Exclamation,
                      PromptButtons::Ok, LogDeleteCaption);
}
