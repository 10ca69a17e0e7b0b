#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// A link as libselvic lists it from the hooks' records, through both of its C calls.
struct ListedLink
{
    QByteArray entry;
    QByteArray bootId;
    int pid = 0;
    int64_t startTicks = -1;
    // When the call came up on the boot clock, -1 when not known.
    int64_t upBoot = -2;
    int64_t up = 0;
    int64_t down = 0;
    int64_t length = -2;
    int end = -1;
    // pppd's connect time, through the first-format call.
    int connectTime = 0;
};

// The links of the last Selvic_CorrectLinkRecords under the current root, with blank-filled
// buffers; the list stops at the first index a call refuses.
QList<ListedLink> ListRecordedLinks();
