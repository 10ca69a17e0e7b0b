#pragma once

#include <QObject>

class ConnectionLog;
class Prompts;
class QFileDialog;
class QWidget;

// The name a copy of the log is offered under.
inline const QString LogSaveDefaultName = QStringLiteral("Kavelinログ.Csv");
// Where the save dialog opens: the user's documents folder, or home where there is none.
QString LogSaveFolder();
// The save dialog of "名前を付けて保存(&S)": its title, filters (CSV first), the documents
// folder and a preset name; a name without an extension gets the chosen filter's. It asks
// before replacing a file.
QFileDialog *MakeLogSaveDialog(QWidget *parent);
// The refusal of a read-only file or a folder that cannot be written.
QString WriteProtectedText(const QString &path);
// Whether the path chosen in the dialog may be written: a read-only file or a folder that
// cannot be written is refused with a message. An existing file was already confirmed by the
// dialog, and a new one is simply made.
bool ConfirmLogSavePath(const QString &path, Prompts &prompts);

// The two commands of the menu "ﾛｸﾞ(&L)".
class LogCommands : public QObject
{
    Q_OBJECT

public:
    LogCommands(ConnectionLog &log, Prompts &prompts, QWidget *window);

    // Save as: the chosen path, then the copy and its message. Cancel or a failed copy ends
    // silently.
    void saveAs();
    // Delete, after the question.
    void deleteLog();

    // The path the user chose in the dialog, or empty on cancel; tests replace it.
    virtual QString choosePath();

private:
    ConnectionLog &m_log;
    Prompts &m_prompts;
    QWidget *m_window;
};
