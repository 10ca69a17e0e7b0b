/*
 * Loads the dial-up library at run time and wraps its C calls for Qt code. load tries the file
 * beside the program first, then the dynamic linker's search path. It resolves six required
 * symbols and several optional ones into a SelvicFunctions table; if a required one is missing, it
 * closes the library and returns an error text. Each wrapper hands the library blank-filled byte
 * buffers and converts the text before the first NUL from the local 8-bit encoding. Where an
 * optional call is absent, a wrapper falls back to its fixed-size counterpart or returns 1. The
 * object owns the library handle and closes it when destroyed.
 */
#include "selvic_dial_up.h"

#include "selvic.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <dlfcn.h>
#include <grp.h>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

// A null member is a symbol the loaded library lacks. The six required ones are set whenever load
// returns an object, and the optional ones are checked before use.
struct SelvicFunctions
{
    decltype(&Selvic_CorrectModemLogFileName) correctModemLogFileName = nullptr;
    decltype(&Selvic_CorrectDupNames) correctDupNames = nullptr;
    decltype(&Selvic_GetDupName) getDupName = nullptr;
    decltype(&Selvic_GetConnectionTimes) getConnectionTimes = nullptr;
    decltype(&Selvic_GetModemLogRecord) getModemLogRecord = nullptr;
    decltype(&Selvic_DisconnectDup) disconnectDup = nullptr;
    // Optional: a library of the six calls alone still serves.
    decltype(&Selvic_CorrectLinkRecords) correctLinkRecords = nullptr;
    decltype(&Selvic_GetLinkRecord) getLinkRecord = nullptr;
    decltype(&Selvic_GetLinkIdentity) getLinkIdentity = nullptr;
    // Optional: a link named by its boot and its pppd's start, and a record's length.
    decltype(&Selvic_GetFollowedLink) getFollowedLink = nullptr;
    decltype(&Selvic_GetRecordedLink) getRecordedLink = nullptr;
    // Optional: names longer than the six calls' buffers hold.
    decltype(&Selvic_GetDupNameSized) getDupNameSized = nullptr;
    decltype(&Selvic_GetConnectionTimesSized) getConnectionTimesSized = nullptr;
};

namespace {

QString lastDlError()
{
    // dlerror returns null when no error occurred since its last call.
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

template<typename Function>
bool resolve(void *handle, const char *symbol, Function &target, QString &missing)
{
    target = reinterpret_cast<Function>(dlsym(handle, symbol));
    // Only the name of the latest failed symbol is kept.
    if (!target)
        missing = QString::fromLatin1(symbol);
    return target != nullptr;
}

// A buffer of blanks, as the library expects it.
QByteArray blankBuffer(int size)
{
    return QByteArray(size, ' ');
}

// What stands before the first NUL; the whole buffer when there is none.
QByteArrayView bytesBeforeNul(const QByteArray &buffer)
{
    const qsizetype nul = buffer.indexOf('\0');
    // A view into buffer, so it is valid only while the buffer lives unchanged.
    return QByteArrayView(buffer.constData(), nul < 0 ? buffer.size() : nul);
}

QString textBeforeNul(const QByteArray &buffer)
{
    return QString::fromLocal8Bit(bytesBeforeNul(buffer));
}

// A name through one of the sized calls into buffer, blanked first: once more with the size
// it asks for when the buffer was too small, so that no name is cut. A buffer kept between
// calls keeps its room.
template<typename Call>
int readNameInto(QByteArray &buffer, Call call)
{
    // fill with a size resizes to SELVIC_NAME_SIZE and blanks every byte.
    buffer.fill(' ', SELVIC_NAME_SIZE);
    int32_t needed = 0;
    int result = call(buffer.data(), int32_t(buffer.size()), &needed);
    // Retried only when the library asks for more room than the buffer has. Example: needed 300 on
    // a smaller buffer gives a second call with 300 blanks.
    if (result == SELVIC_BUFFER_TOO_SMALL && needed > buffer.size()) {
        buffer.fill(' ', needed);
        result = call(buffer.data(), int32_t(buffer.size()), &needed);
    }
    // A name still cut after the retry counts as success, and the caller gets what fit.
    return result == SELVIC_BUFFER_TOO_SMALL ? 0 : result;
}

template<typename Call>
int readName(QString &name, Call call)
{
    QByteArray buffer;
    const int result = readNameInto(buffer, call);
    name = textBeforeNul(buffer);
    return result;
}

} // namespace

QString SelvicDialUp::libraryFileName()
{
    return QStringLiteral("libselvic.so");
}

std::unique_ptr<SelvicDialUp> SelvicDialUp::load(QString &errorText)
{
    return load(QCoreApplication::applicationDirPath(), errorText);
}

std::unique_ptr<SelvicDialUp> SelvicDialUp::load(const QString &programFolder, QString &errorText)
{
    const QString file = libraryFileName();
    const QString besideProgram = QDir(programFolder).filePath(file);
    // RTLD_NOW makes an unresolvable symbol fail the load here rather than at first call.
    // RTLD_LOCAL keeps the library's symbols out of global lookup.
    void *handle = dlopen(QFile::encodeName(besideProgram).constData(), RTLD_NOW | RTLD_LOCAL);
    // The first failure is kept, so the error text lists both attempts.
    QString failure = handle ? QString() : lastDlError();
    if (!handle) {
        // A bare file name makes dlopen search the system library path.
        handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            failure += QLatin1Char('\n') + lastDlError();
    }
    if (!handle) {
        errorText = QStringLiteral("%1 を読み込めません。\n"
                                   "プログラムのフォルダ (%2) にもシステムのライブラリ パスにも"
                                   "見つからないか、壊れています。\n%3\n\nKavelin を終了します。")
                        .arg(file, programFolder, failure.trimmed());
        return nullptr;
    }

    auto functions = std::make_unique<SelvicFunctions>();
    QString missing;
    QString optional;
    // The && chain stops at the first missing required symbol, so missing names that one.
    const bool complete =
        resolve(handle, "Selvic_CorrectModemLogFileName", functions->correctModemLogFileName, missing)
        && resolve(handle, "Selvic_CorrectDupNames", functions->correctDupNames, missing)
        && resolve(handle, "Selvic_GetDupName", functions->getDupName, missing)
        && resolve(handle, "Selvic_GetConnectionTimes", functions->getConnectionTimes, missing)
        && resolve(handle, "Selvic_GetModemLogRecord", functions->getModemLogRecord, missing)
        && resolve(handle, "Selvic_DisconnectDup", functions->disconnectDup, missing);
    // The optional symbols are resolved whatever the outcome above; each absent one leaves a null
    // pointer.
    resolve(handle, "Selvic_CorrectLinkRecords", functions->correctLinkRecords, optional);
    resolve(handle, "Selvic_GetLinkRecord", functions->getLinkRecord, optional);
    resolve(handle, "Selvic_GetLinkIdentity", functions->getLinkIdentity, optional);
    resolve(handle, "Selvic_GetFollowedLink", functions->getFollowedLink, optional);
    resolve(handle, "Selvic_GetRecordedLink", functions->getRecordedLink, optional);
    resolve(handle, "Selvic_GetDupNameSized", functions->getDupNameSized, optional);
    resolve(handle, "Selvic_GetConnectionTimesSized", functions->getConnectionTimesSized, optional);
    QString path = file;
    Dl_info info{};
    // dladdr on a resolved symbol gives the file that was actually loaded. If it fails, the path
    // stays the bare file name.
    if (dladdr(dlsym(handle, "Selvic_GetDupName"), &info) && info.dli_fname)
        path = QFile::decodeName(info.dli_fname);
    if (!complete) {
        // The library is closed on failure, so no handle is left open.
        dlclose(handle);
        errorText = QStringLiteral("%1 (%2) に関数 %3 がありません。\n\nKavelin を終了します。")
                        .arg(file, path, missing);
        return nullptr;
    }
    // errorText is cleared on success, so stale text from an earlier load is not shown.
    errorText.clear();
    return std::unique_ptr<SelvicDialUp>(new SelvicDialUp(handle, path, std::move(functions)));
}

SelvicDialUp::SelvicDialUp(void *handle, QString path, std::unique_ptr<SelvicFunctions> functions)
    : m_handle(handle), m_path(std::move(path)), m_functions(std::move(functions))
{
}

SelvicDialUp::~SelvicDialUp()
{
    // Every function pointer in m_functions is invalid after this.
    dlclose(m_handle);
}

QString SelvicDialUp::libraryPath() const
{
    return m_path;
}

int SelvicDialUp::correctModemLogFileName(int index, QString &path)
{
    QByteArray buffer = blankBuffer(SELVIC_LOG_PATH_SIZE);
    int32_t status = 0;
    const int result = m_functions->correctModemLogFileName(index, buffer.data(), &status);
    path = textBeforeNul(buffer);
    return result;
}

int SelvicDialUp::correctDupNames(int &count, int &lastError)
{
    // The caller's values go in, so any output the library leaves untouched keeps them. The
    // library shown here sets count only on success.
    int32_t libraryCount = count;
    int32_t libraryError = lastError;
    const int result = m_functions->correctDupNames(&libraryCount, &libraryError);
    count = libraryCount;
    lastError = libraryError;
    return result;
}

int SelvicDialUp::getDupName(int index, QString &name)
{
    // The fixed-size call cuts long names to SELVIC_DUP_NAME_SIZE.
    if (!m_functions->getDupNameSized) {
        QByteArray buffer = blankBuffer(SELVIC_DUP_NAME_SIZE);
        const int result = m_functions->getDupName(index, buffer.data());
        name = textBeforeNul(buffer);
        return result;
    }
    return readName(name, [&](char *buffer, int32_t size, int32_t *needed) {
        return m_functions->getDupNameSized(index, buffer, size, needed);
    });
}

int SelvicDialUp::getConnectionTimes(int platformCode, const QString &followedName, QString &name,
                                     qint16 &hours, qint16 &minutes, qint16 &seconds)
{
    // Asked at every tick with the same names: each is converted again only when it changes,
    // and the buffer is kept.
    if (followedName != m_followedName) {
        m_followedName = followedName;
        // m_followedBytes is kept as a member, so the pointer taken below stays valid through the
        // call.
        m_followedBytes = followedName.toLocal8Bit();
    }
    const char *followed = m_followedBytes.constData();
    int32_t status = 0;
    int result = 0;
    if (!m_functions->getConnectionTimesSized) {
        // fill with a size resizes the kept buffer to the fixed size the call assumes.
        m_nameBuffer.fill(' ', SELVIC_CONNECTION_NAME_SIZE);
        result = m_functions->getConnectionTimes(platformCode, followed, m_nameBuffer.data(),
                                                 &hours, &minutes, &seconds, &status);
    } else {
        result = readNameInto(m_nameBuffer, [&](char *buffer, int32_t size, int32_t *needed) {
            return m_functions->getConnectionTimesSized(platformCode, followed, buffer, size,
                                                        needed, &hours, &minutes, &seconds,
                                                        &status);
        });
    }
    const QByteArrayView reported = bytesBeforeNul(m_nameBuffer);
    // The name is converted to a QString only when the reported bytes change between calls.
    if (reported != QByteArrayView(m_reportedBytes)) {
        m_reportedBytes = reported.toByteArray();
        m_reportedName = QString::fromLocal8Bit(reported);
    }
    name = m_reportedName;
    return result;
}

int SelvicDialUp::getModemLogRecord(const QString &logPath, const QString &date,
                                    const QString &searchText, QString &line)
{
    QByteArray buffer = blankBuffer(SELVIC_LOG_RECORD_SIZE);
    const QByteArray path = logPath.toLocal8Bit();
    const QByteArray day = date.toLocal8Bit();
    const QByteArray search = searchText.toLocal8Bit();
    int32_t status = 0;
    const int result = m_functions->getModemLogRecord(path.constData(), day.constData(),
                                                      search.constData(), buffer.data(), &status);
    line = textBeforeNul(buffer);
    return result;
}

int SelvicDialUp::disconnectDup(int platformCode, const QString &name)
{
    const QByteArray entry = name.toLocal8Bit();
    int32_t status = 0;
    return m_functions->disconnectDup(platformCode, entry.constData(), &status);
}

int SelvicDialUp::getLinkIdentity(const QString &followedName, qint64 &pid, qint64 &upMoment)
{
    // 1 is the library's not-found code, so callers treat a missing call like a missing link.
    if (!m_functions->getLinkIdentity)
        return 1;
    const QByteArray followed = followedName.toLocal8Bit();
    int32_t libraryPid = 0;
    int64_t up = 0;
    const int result = m_functions->getLinkIdentity(followed.constData(), &libraryPid, &up);
    // pid and upMoment are left untouched unless the call succeeds.
    if (result == 0) {
        pid = libraryPid;
        upMoment = up;
    }
    return result;
}

int SelvicDialUp::followedLink(const QString &followedName, LinkIdentity &link, qint64 &upBoot)
{
    // Returns 1 here too when the call is absent. link and upBoot are set only on success.
    if (!m_functions->getFollowedLink)
        return 1;
    const QByteArray followed = followedName.toLocal8Bit();
    QByteArray bootId = blankBuffer(SELVIC_BOOT_ID_SIZE);
    int32_t pid = 0;
    int64_t startTicks = 0;
    int64_t up = 0;
    const int result = m_functions->getFollowedLink(followed.constData(), bootId.data(), &pid,
                                                    &startTicks, &up);
    if (result == 0) {
        link = {textBeforeNul(bootId), pid, startTicks};
        upBoot = up;
    }
    return result;
}

namespace {

// A record through the call that knows its identity and length.
bool readRecordedLink(const SelvicFunctions &functions, int32_t index, RecordedLink &link)
{
    QByteArray entry = blankBuffer(SELVIC_LINK_ENTRY_SIZE);
    QByteArray bootId = blankBuffer(SELVIC_BOOT_ID_SIZE);
    int32_t pid = 0;
    int64_t startTicks = 0;
    // -1 for upBoot and length means unknown if the library leaves them unset.
    int64_t upBoot = -1;
    int64_t up = 0;
    int64_t down = 0;
    int64_t length = -1;
    int32_t end = SELVIC_LINK_END_DOWN;
    if (functions.getRecordedLink(index, entry.data(), bootId.data(), &pid, &startTicks,
                                  &upBoot, &up, &down, &length, &end)
        != 0)
        return false;
    link.entry = textBeforeNul(entry);
    link.pid = pid;
    link.link = {textBeforeNul(bootId), pid, startTicks};
    // Any negative upBoot becomes -1.
    link.upBoot = qMax<qint64>(-1, upBoot);
    link.up = QDateTime::fromSecsSinceEpoch(up);
    link.length = length;
    // Any end value other than the last-alive constant is read as Down.
    link.end = end == SELVIC_LINK_END_LAST_ALIVE ? RecordedLink::End::LastAlive
                                                 : RecordedLink::End::Down;
    // A pppd gone with neither its down nor a heartbeat: when it ended is not known, and its
    // up moment is no end.
    if (length >= 0 || link.end == RecordedLink::End::Down)
        link.down = QDateTime::fromSecsSinceEpoch(down);
    return true;
}

// A record through the first call: pppd's connect time is its length where it has one.
bool readLinkRecord(const SelvicFunctions &functions, int32_t index, RecordedLink &link)
{
    QByteArray entry = blankBuffer(SELVIC_LINK_ENTRY_SIZE);
    int32_t pid = 0;
    int64_t up = 0;
    int64_t down = 0;
    int32_t connectTime = -1;
    if (functions.getLinkRecord(index, entry.data(), &pid, &up, &down, &connectTime) != 0)
        return false;
    link.entry = textBeforeNul(entry);
    link.pid = pid;
    // This call carries neither boot id nor start ticks, so the identity holds the pid alone.
    link.link = {QString(), pid, 0};
    // A negative connect time means no length, stored as -1.
    link.length = connectTime >= 0 ? connectTime : -1;
    link.down = QDateTime::fromSecsSinceEpoch(down);
    // With a length, up is derived as down minus length. Example: down 10:00:00 with length 600
    // gives up 09:50:00.
    link.up = link.length >= 0 ? link.down.addSecs(-link.length) : QDateTime::fromSecsSinceEpoch(up);
    return true;
}

} // namespace

QList<RecordedLink> SelvicDialUp::recordedLinks()
{
    QList<RecordedLink> links;
    int32_t count = 0;
    int32_t error = 0;
    // Both first calls are required to read records; without them, or when listing fails, the list
    // is empty.
    if (!m_functions->correctLinkRecords || !m_functions->getLinkRecord
        || m_functions->correctLinkRecords(&count, &error) != 0)
        return links;
    for (int32_t index = 0; index < count; ++index) {
        RecordedLink link;
        // The richer call is preferred whenever the library has it.
        const bool read = m_functions->getRecordedLink
                              ? readRecordedLink(*m_functions, index, link)
                              : readLinkRecord(*m_functions, index, link);
        // An index that cannot be read is skipped, for instance when another caller has listed
        // again in between.
        if (read)
            links.append(link);
    }
    return links;
}

DialerGroup SelvicDialUp::dialerGroup()
{
    // Debian's pppd runs for root and the members of dip, whose peers folder only they read.
    DialerGroup result{QString(), true, true};
    // If the user or the dip group cannot be looked up, both flags stay true and the user name
    // empty.
    const passwd *user = getpwuid(getuid());
    const struct group *dip = getgrnam("dip");
    if (!user || !dip)
        return result;
    result.user = QString::fromLocal8Bit(user->pw_name);
    // getgroups(0, nullptr) returns the count of supplementary groups, and the second call fills
    // them. A failure (-1) gives an empty list.
    std::vector<gid_t> held(static_cast<std::size_t>(std::max(0, getgroups(0, nullptr))));
    held.resize(static_cast<std::size_t>(std::max(0, getgroups(static_cast<int>(held.size()), held.data()))));
    // held is what the running process has now: its effective group or one of its supplementary
    // groups.
    result.held = getegid() == dip->gr_gid || std::ranges::find(held, dip->gr_gid) != held.end();
    // member is what the group database says: the user's primary group, or a listing among dip's
    // members. This can differ from held until a new login.
    result.member = user->pw_gid == dip->gr_gid;
    for (char **name = dip->gr_mem; name && *name && !result.member; ++name)
        result.member = std::string_view(*name) == user->pw_name;
    return result;
}
