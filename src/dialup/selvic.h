/* libselvic: the companion library's six calls (C linkage), and the calls that read the
 * pppd hooks' records of links and a link's identity.
 * Output buffers have fixed sizes, passed filled with blanks by the caller; the library
 * writes a NUL-terminated string within that size and never past it.
 * Texts are 8-bit strings in the locale's encoding (UTF-8). */
#ifndef SELVIC_H
#define SELVIC_H

#include <stdint.h>

#if defined(__GNUC__)
#define SELVIC_API __attribute__((visibility("default")))
#else
#define SELVIC_API
#endif

#define SELVIC_LOG_PATH_SIZE 120
#define SELVIC_DUP_NAME_SIZE 100
#define SELVIC_CONNECTION_NAME_SIZE 255
#define SELVIC_LOG_RECORD_SIZE 150
#define SELVIC_LINK_ENTRY_SIZE 256
/* A boot id (/proc/sys/kernel/random/boot_id) and its NUL. */
#define SELVIC_BOOT_ID_SIZE 37
/* How a recorded link's end is known: the ip-down hook saw it, or its pppd is gone without
 * one and it ended when it was last seen alive (its heartbeat, else its up). */
#define SELVIC_LINK_END_DOWN 0
#define SELVIC_LINK_END_LAST_ALIVE 1
/* A name of up to 255 bytes, the longest a peer file's name can be, and its NUL. */
#define SELVIC_NAME_SIZE 256
/* The buffer was too small for the whole name: *needed tells the size that holds it. */
#define SELVIC_BUFFER_TOO_SMALL 3

#ifdef __cplusplus
extern "C" {
#endif

/* index 0 to 9; buffer of SELVIC_LOG_PATH_SIZE bytes. 0: the buffer holds a modem log path. */
SELVIC_API int32_t Selvic_CorrectModemLogFileName(int32_t index, char *buffer, int32_t *status);

/* 0: *count holds the number of dial-up entries. Otherwise *lastError holds an errno value. */
SELVIC_API int32_t Selvic_CorrectDupNames(int32_t *count, int32_t *lastError);

/* index 0 to count-1; buffer of SELVIC_DUP_NAME_SIZE bytes receives the entry's name. */
SELVIC_API int32_t Selvic_GetDupName(int32_t index, char *buffer);

/* 0: a connection is up; buffer (SELVIC_CONNECTION_NAME_SIZE bytes) holds its entry and the
 * three integers the time since it came up. Nonzero: none; the integers are left untouched. */
SELVIC_API int32_t Selvic_GetConnectionTimes(int32_t platformCode, const char *followedName,
                                             char *buffer, int16_t *hours, int16_t *minutes,
                                             int16_t *seconds, int32_t *status);

/* date as "mm-dd-yyyy"; buffer of SELVIC_LOG_RECORD_SIZE bytes. 0: the buffer holds the latest
 * line of that date containing the search text, as "mm-dd-yyyy hh:mm:ss message". */
SELVIC_API int32_t Selvic_GetModemLogRecord(const char *logPath, const char *date,
                                            const char *searchText, char *buffer,
                                            int32_t *status);

/* Ends the verified pppd of that entry with SIGTERM, as poff does. */
SELVIC_API int32_t Selvic_DisconnectDup(int32_t platformCode, const char *entryName,
                                        int32_t *status);

/* Selvic_GetDupName into a buffer of size bytes. *needed receives the size the whole name
 * needs with its NUL; when that is more than size, the buffer holds the name cut at a whole
 * character and the result is SELVIC_BUFFER_TOO_SMALL. */
SELVIC_API int32_t Selvic_GetDupNameSized(int32_t index, char *buffer, int32_t size,
                                          int32_t *needed);

/* Selvic_GetConnectionTimes into a buffer of size bytes, *needed as for
 * Selvic_GetDupNameSized. SELVIC_BUFFER_TOO_SMALL: a connection is up and the integers are
 * set, but its entry's name was cut. */
SELVIC_API int32_t Selvic_GetConnectionTimesSized(int32_t platformCode, const char *followedName,
                                                  char *buffer, int32_t size, int32_t *needed,
                                                  int16_t *hours, int16_t *minutes,
                                                  int16_t *seconds, int32_t *status);

/* Reads the records that Kavelin's pppd hooks (ip-up.d and ip-down.d) keep under
 * var/lib/kavelin of the root. 0: *count holds the number of links that came up and ended,
 * kept for Selvic_GetLinkRecord and Selvic_GetRecordedLink. Otherwise *lastError holds an
 * errno value. */
SELVIC_API int32_t Selvic_CorrectLinkRecords(int32_t *count, int32_t *lastError);

/* index 0 to count-1 of the last Selvic_CorrectLinkRecords, in the order the links ended.
 * 0: buffer (SELVIC_LINK_ENTRY_SIZE bytes) holds the link's entry, *pid its pppd, *upMoment
 * and *downMoment when it came up and ended (seconds since the epoch), *connectTime
 * pppd's connect time in seconds (-1 when not known). */
SELVIC_API int32_t Selvic_GetLinkRecord(int32_t index, char *buffer, int32_t *pid,
                                        int64_t *upMoment, int64_t *downMoment,
                                        int32_t *connectTime);

/* Selvic_GetLinkRecord with the call's identity and length. 0: bootId (SELVIC_BOOT_ID_SIZE
 * bytes) holds the boot it ran in and *startTicks its pppd's start in clock ticks after that
 * boot (empty and 0 for records of the hooks' first format), *upBoot when the call came up
 * in whole seconds of the boot clock (-1 when not known): one pppd may make several calls
 * (it redials, or dials on demand), and with the pppd it names the call, as the upBoot of
 * Selvic_GetFollowedLink does. *length the seconds it was up, from the boot clock or pppd's
 * checked connect time (-1 when not known), *upMoment the end less the length where that is
 * known, *end a SELVIC_LINK_END_ value. */
SELVIC_API int32_t Selvic_GetRecordedLink(int32_t index, char *buffer, char *bootId,
                                          int32_t *pid, int64_t *startTicks, int64_t *upBoot,
                                          int64_t *upMoment, int64_t *downMoment,
                                          int64_t *length, int32_t *end);

/* The link Selvic_GetConnectionTimes reports for followedName. 0: *pid holds its pppd and
 * *upMoment when it came up, in whole seconds of the boot clock (CLOCK_BOOTTIME), not
 * seconds since the epoch. The pair names the link within one boot only: after a reboot
 * another link may have the same pid and up second. Selvic_GetFollowedLink names it whole. */
SELVIC_API int32_t Selvic_GetLinkIdentity(const char *followedName, int32_t *pid,
                                          int64_t *upMoment);

/* The link Selvic_GetConnectionTimes reports for followedName, named whatever the clocks and
 * reboots do. 0: bootId (SELVIC_BOOT_ID_SIZE bytes) holds this boot's id, *pid its pppd,
 * *startTicks that pppd's start in clock ticks after boot, and *upBoot when the call came
 * up in whole seconds of the boot clock: the moment the hooks recorded for it where they
 * did, so that it names the call as its record does. */
SELVIC_API int32_t Selvic_GetFollowedLink(const char *followedName, char *bootId, int32_t *pid,
                                          int64_t *startTicks, int64_t *upBoot);

#ifdef __cplusplus
}
#endif

#endif
