#pragma once

#include <QString>
#include <QStringList>

// The log file's name inside ProgramFolder.
inline const QString LogFileName = QStringLiteral(u"ﾛｸﾞ.Csv");

// Save-as: the file dialog's title and filters (Qt form, first one preselected).
inline const QString LogSaveDialogTitle = QStringLiteral(u"ログ保存ファイルの指定");
QStringList LogSaveDialogFilters();
// Save-as: the information box after a successful copy.
inline const QString LogSavedCaption = QStringLiteral(u"名前を付けて保存 ログ");
QString LogSavedMessage(const QString &savedPath);

// Delete: the Yes/No question and its caption.
inline const QString LogDeleteQuestion = QStringLiteral(u"本当にﾛｸﾞ情報を削除しても宜しいですか？");
inline const QString LogDeleteCaption = QStringLiteral(u"削除 ログ");
// Delete: the file stayed (locked or write-protected folder); shown with the delete caption.
QString LogDeleteFailedMessage(const QString &logPath);

// A row could not be appended to the log file (disk full, read-only): it is held and written
// once there is room, unless the program ends first; application title.
QString LogAppendFailedMessage(const QString &logPath);
// The log file could not be read at start (not a regular file, no read access); application
// title.
QString LogReadFailedMessage(const QString &logPath);
