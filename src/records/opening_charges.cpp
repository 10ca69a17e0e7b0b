/*
 * Writes the log rows that open a month: at most one separator row per run of bookings, then one
 * row per fixed fee from MonthFixedFeeList(), each labelled by remark().
 */
#include "opening_charges.h"

#include "connection_log.h"
#include "month_fixed_fees.h"
#include "text_forms.h"

namespace {

const QString MonthlyFeeRemark = QStringLiteral(u"従量料金");
const QString FlatTelephoneFeeRemark = QStringLiteral(u"定額料金");
const QString FixedZoneChargeRemark = QStringLiteral(u"固定料金");
// Fixed fees take no connection time, so each of their rows shows a zero duration.
const QString BookingDuration = QStringLiteral("000:00:00");

QString remark(FixedFee::Kind kind)
{
    switch (kind) {
    case FixedFee::MonthlyFee:
        return MonthlyFeeRemark;
    case FixedFee::FlatTelephoneFee:
        return FlatTelephoneFeeRemark;
    case FixedFee::ZoneCharge:
        return FixedZoneChargeRemark;
    }
    return {};
}

void addRow(ConnectionLog &log, const ConnectionRecord &record, const QString &stamp,
            double amount, const QString &remark, bool toFile)
{
    // false here, where AddMonthSeparator() passes true for its empty separator row.
    log.AddLogRow(false, toFile, stamp, record.EntryName, BookingDuration, FormatYen(amount),
                  remark);
}

} // namespace

void AddMonthSeparator(ConnectionLog &log, bool &separatorWritten, bool toFile)
{
    // The flag, kept by the caller across its bookings, limits them to one separator row.
    if (separatorWritten)
        return;
    log.AddLogRow(true, toFile, QString(), QString(), QString(), QString(), QString());
    separatorWritten = true;
}

void AddOpeningChargeRows(ConnectionLog &log, const ConnectionRecord &record,
                          const QDateTime &time, bool toFile)
{
    const QString stamp = FormatLogDateTime(time);
    for (const FixedFee &fee : MonthFixedFeeList(record))
        addRow(log, record, stamp, fee.amount, remark(fee.kind), toFile);
}
