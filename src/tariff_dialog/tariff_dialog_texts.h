#pragma once

#include <QString>
#include <QStringList>

// The tariff dialog's own texts.
inline const QString TariffDialogCaption = QStringLiteral(u"料金 設定");
// The one tab's caption when there is no dial-up entry to set a tariff for.
inline const QString NoEntryTabCaption = QStringLiteral(u"ﾀﾞｲﾔﾙｱｯﾌﾟ ﾈｯﾄﾜｰｸの接続先がありません");

// OptionRateKind 0 to 3.
inline const QStringList RateKindCaptions = {
    QStringLiteral(u"従量制      （電話料金込み）"),
    QStringLiteral(u"従量制      （電話料金別）"),
    QStringLiteral(u"非従量制   （電話料金込み）"),
    QStringLiteral(u"非従量制   （電話料金別）"),
};

// The refusal while a connection of entryName is up.
QString ConnectionUpMessage(const QString &entryName);

// Asked before すべてﾘｾｯﾄ empties the tab; its safe answer いいえ is the default.
inline QString ResetAllQuestion(const QString &entryName)
{
    return QStringLiteral(u"%1 の料金設定と今月の合計をすべてﾘｾｯﾄしますか?\n（OK または 適用 を押すまでは保存されません）")
        .arg(entryName);
}

// The calculator could not be started because none is installed.
inline const QString NoCalculatorMessage =
    QStringLiteral(u"電卓が見つかりません。\ngnome-calculator、kcalc、mate-calc、galculator、xcalc のいずれかをインストールして下さい。");
