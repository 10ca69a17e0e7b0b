/*
 * Lists the link records by first asking Selvic_CorrectLinkRecords for a count, then calling two C
 * functions for each index into fresh blank-filled buffers. Texts are cut at the first NUL, or
 * kept whole when there is none.
 */
#include "recorded_links.h"

#include "selvic.h"

#include <cstring>

namespace {

// strnlen stops at size, so a buffer with no NUL yields all size bytes instead of reading past it.
QByteArray beforeNul(const char *buffer, std::size_t size)
{
    return QByteArray(buffer, qsizetype(strnlen(buffer, size)));
}

} // namespace

QList<ListedLink> ListRecordedLinks()
{
    QList<ListedLink> links;
    int32_t count = -1;
    int32_t error = -1;
    // A nonzero result gives an empty list; a count left at -1 also skips the loop.
    if (Selvic_CorrectLinkRecords(&count, &error) != 0)
        return links;
    for (int32_t index = 0; index < count; ++index) {
        char entry[SELVIC_LINK_ENTRY_SIZE];
        char bootId[SELVIC_BOOT_ID_SIZE];
        std::memset(entry, ' ', sizeof entry);
        std::memset(bootId, ' ', sizeof bootId);
        ListedLink link;
        int32_t pid = 0;
        int64_t up = 0;
        int64_t down = 0;
        int32_t connectTime = 0;
        // Any refusal ends the list, keeping the links gathered before it.
        if (Selvic_GetLinkRecord(index, entry, &pid, &up, &down, &connectTime) != 0)
            break;
        link.connectTime = connectTime;
        // The first call wrote into entry, so it is blanked again and the second call gets an
        // all-blank buffer too.
        std::memset(entry, ' ', sizeof entry);
        int32_t end = -1;
        if (Selvic_GetRecordedLink(index, entry, bootId, &pid, &link.startTicks, &link.upBoot,
                                   &link.up, &link.down, &link.length, &end)
            != 0)
            break;
        link.entry = beforeNul(entry, sizeof entry);
        link.bootId = beforeNul(bootId, sizeof bootId);
        link.pid = pid;
        link.end = end;
        links.append(link);
    }
    return links;
}
