/*
 * Builds the log's user-facing texts for saving, deleting, appending and reading: the save
 * dialog's filters and messages, each of which ends with the file path in question.
 */
#include "log_texts.h"

QStringList LogSaveDialogFilters()
{
    // Each filter has Qt's "description (patterns)" form; the one listed first is preselected.
    return {QStringLiteral(u"CSV ファイル (*.Csv)"), QStringLiteral(u"テキスト ファイル(*.Txt)"),
            QStringLiteral(u"すべてのファイル (*.*)")};
}

QString LogSavedMessage(const QString &savedPath)
{
    return QStringLiteral(u"ﾛｸﾞ情報を保存しました。\n\n保存ﾌｧｲﾙ名 : ") + savedPath;
}

QString LogDeleteFailedMessage(const QString &logPath)
{
    // Adjacent literals join into one string, and the path is appended after the final label.
    return QStringLiteral(u"ﾛｸﾞﾌｧｲﾙを削除できませんでした。\n"
                          u"ほかのﾌﾟﾛｸﾞﾗﾑが使用しているか、ﾌｫﾙﾀﾞに書き込めません。\n\n"
                          u"ﾌｧｲﾙ名 : ")
        + logPath;
}

QString LogAppendFailedMessage(const QString &logPath)
{
    // Each line break separates one sentence of the message box; the double break sets the file
    // name apart.
    return QStringLiteral(u"ﾛｸﾞﾌｧｲﾙに書き込めませんでした。\n"
                          u"ﾃﾞｨｽｸの空き容量とﾌｧｲﾙの書き込み許可を確認してください。\n"
                          u"接続の記録は一覧に表示され、書き込めるようになりしだいﾌｧｲﾙにも書き込みます。\n"
                          u"それまでに終了すると、その記録はﾌｧｲﾙには残りません。\n"
                          u"このﾒｯｾｰｼﾞは次に起動するまで再び表示しません。\n\n"
                          u"ﾌｧｲﾙ名 : ")
        + logPath;
}

QString LogReadFailedMessage(const QString &logPath)
{
    return QStringLiteral(u"ﾛｸﾞﾌｧｲﾙを読み込めませんでした。\n"
                          u"通常のﾌｧｲﾙであることとﾌｧｲﾙの読み取り許可を確認してください。\n"
                          u"それまでの接続の記録は一覧に表示されません。\n\n"
                          u"ﾌｧｲﾙ名 : ")
        + logPath;
}
