#include "opening_charges.h"

#include "connection_log.h"
#include "text_forms.h"

namespace {

const QString MonthlyFeeRemark = QStringLiteral(u"従量料金");
const QString FlatTelephoneFeeRemark = QStringLiteral(u"定額料金");
const QString FixedZoneChargeRemark = QStringLiteral(u"固定料金");
const QString BookingDuration = QStringLiteral("000:00:00");

void addRow(ConnectionLog &log, const ConnectionRecord &record, const QString &stamp,
            double amount, const QString &remark)
{
    log.AddLogRow(false, true, stamp, record.EntryName, BookingDuration, FormatYen(amount),
                  remark);
}

} // namespace

void AddMonthSeparator(ConnectionLog &log, bool &separatorWritten)
{
    if (separatorWritten)
        return;
    log.AddLogRow(true, true, QString(), QString(), QString(), QString(), QString());
    separatorWritten = true;
}

void AddOpeningChargeRows(ConnectionLog &log, const ConnectionRecord &record,
                          const QDateTime &time)
{
    const QString stamp = FormatLogDateTime(time);
    if (record.HasMonthlyFee())
        addRow(log, record, stamp, record.StaticRateMonthMoney, MonthlyFeeRemark);
    if (!record.TelephoneSeparate())
        return;
    if (record.TelephoneFixAmountMoney > 0)
        addRow(log, record, stamp, record.TelephoneFixAmountMoney, FlatTelephoneFeeRemark);
    for (int zone = FirstZone; zone <= LastZone; ++zone) {
        if (record.TelephoneMoneyFix[zone] == 1)
            addRow(log, record, stamp, record.TelephoneMoney[zone], FixedZoneChargeRemark);
    }
}
