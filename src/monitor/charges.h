#pragma once

#include "connection_record.h"

#include <QtGlobal>

struct MonitorState;

// Books the segment in progress of `slot` in tariff zone `zone` (1 to 4) that has lasted
// `segmentSeconds`: sets the slot's RunningTotalTime and RunningZoneTime[zone] from its
// committed totals, then prices the segment: state.SegmentCharge and state.SegmentOverCharge
// and the slot's RunningTotalMoney, RunningZoneMoney[zone] and RunningZoneOverTime[zone].
void BookSegment(ConnectionRecord &slot, int zone, qint32 segmentSeconds, MonitorState &state);

// Prices time entered in the tariff dialog with the tariff fields of `tariff`.
// timeZone -1: the month's opening charges, and in overMoney the monthly plan's over-time
// charge of runningTotalTime. timeZone 0 to 3 (zone timeZone + 1): the charge of
// connectSeconds in that zone, and in overMoney the over-time charge of the zone's
// runningZoneOverTime. The result is rounded to whole yen, halves to the even one.
qint32 ComputeMoney(const ConnectionRecord &tariff, double runningTotalTime,
                    const ZoneValues &runningZoneOverTime, double connectSeconds, int timeZone,
                    double &overMoney);
