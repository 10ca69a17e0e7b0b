#pragma once

#include <QDateTime>

#include <array>

// What a call costs, written from the tariff rules alone, apart from the program's code:
// time-rate tariffs (kinds 2 and 3) without a holiday rate and without fixed zone charges.
namespace BookingReference {

struct Tariff
{
    int rateKind = 2;
    // 0 seconds, 1 minutes, 2 hours.
    int unitKind = 1;
    double unitMoney = 10;
    // Per zone 1 to 3 (kind 3 only): 0 minutes, 1 seconds; the units that make one charge;
    // the charge.
    std::array<int, 4> telephoneKind {};
    std::array<int, 4> telephoneUnit {};
    std::array<double, 4> telephoneMoney {};
};

// 8:00:00–18:59:59 day, 19:00:00–22:59:59 evening, the rest night.
inline int zoneOf(const QTime &time)
{
    if (time >= QTime(8, 0) && time <= QTime(18, 59, 59))
        return 1;
    if (time >= QTime(19, 0) && time <= QTime(22, 59, 59))
        return 2;
    return 3;
}

// A started unit is charged in full.
inline qint64 startedUnits(qint64 seconds, qint64 unit)
{
    return seconds / unit + (seconds % unit != 0 ? 1 : 0);
}

// The charge of one segment of `seconds` in `zone`; each segment pays its own started units.
inline double segmentCharge(const Tariff &tariff, int zone, qint64 seconds)
{
    const qint64 unit = tariff.unitKind == 0 ? 1 : tariff.unitKind == 1 ? 60 : 3600;
    double charge = tariff.unitMoney * double(startedUnits(seconds, unit));
    if (tariff.rateKind == 3) {
        const qint64 u = tariff.telephoneUnit[zone];
        const qint64 count = tariff.telephoneKind[zone] == 0
            ? seconds / 60 / u + (seconds % (60 * u) != 0 ? 1 : 0)
            : startedUnits(seconds, u);
        charge += tariff.telephoneMoney[zone] * double(count);
    }
    return charge;
}

struct Booking
{
    qint64 seconds = 0;
    double yen = 0;
};

// A call that came up at `start` and lasted `length` seconds: each of its seconds belongs to
// the zone of the moment it ends, and a change of zone starts a new segment. A call first
// seen `firstSeen` seconds after it came up (Kavelin started during it) books those seconds
// in the zone of that moment.
inline Booking call(const Tariff &tariff, const QDateTime &start, qint64 length,
                    qint64 firstSeen = 0)
{
    Booking booking {length, 0};
    int zone = 0;
    qint64 segment = 0;
    for (qint64 second = 1; second <= length; ++second) {
        const int z = zoneOf(start.addSecs(qMax(second, firstSeen)).time());
        if (z != zone && segment > 0) {
            booking.yen += segmentCharge(tariff, zone, segment);
            segment = 0;
        }
        zone = z;
        ++segment;
    }
    if (segment > 0)
        booking.yen += segmentCharge(tariff, zone, segment);
    return booking;
}

} // namespace BookingReference
