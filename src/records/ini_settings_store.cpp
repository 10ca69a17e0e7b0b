/*
 * Keeps the settings file in an IniDocument that is loaded on the first read or write and saved
 * whole after each change. ensureLoaded() runs load() once; a file that cannot be opened or does
 * not parse cleanly goes to keepDamagedFile(), which keeps a copy aside or else blocks every later
 * save. WriteSetting() and DeleteSection() call changed(), which marks the document dirty and
 * saves at once unless a batch is open; endBatch() saves when the outermost batch closes. save()
 * replaces the file through QSaveFile, so a failed save leaves the old content in place.
 */
#include "ini_settings_store.h"

#include "prompts.h"
#include "regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>

namespace {

QString damagedKeptText(const QString &path, const QString &keptPath)
{
    return QStringLiteral("設定ファイル「%1」の一部または全部を読み取れませんでした。"
                          "読み取れなかった設定は既定値になります。\n"
                          "元のファイルは「%2」として残してあります。")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(keptPath));
}

QString damagedNotKeptText(const QString &path)
{
    return QStringLiteral("設定ファイル「%1」の一部または全部を読み取れませんでした。"
                          "読み取れなかった設定は既定値になります。\n"
                          "元のファイルを別の名前で残せなかったため、このファイルには保存しません。")
        .arg(QDir::toNativeSeparators(path));
}

QString saveFailedText(const QString &path, const QString &reason)
{
    return QStringLiteral("設定ファイル「%1」に保存できませんでした（%2）。\n"
                          "前に保存した内容はそのまま残っています。")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Names for the kept copy: "Kavelin.ini.damaged", then "Kavelin.ini.damaged-2" and on.
constexpr int KeptCopyAttempts = 100;

} // namespace

IniSettingsStore::IniSettingsStore(const QString &filePath, Prompts *prompts)
    : filePath_(filePath), prompts_(prompts)
{
}

QString IniSettingsStore::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + KavelinApplication + QLatin1Char('/') + KavelinApplication
        + QLatin1String(".ini");
}

QString IniSettingsStore::ReadSetting(const QString &, const QString &section, const QString &key,
                                      const QString &defaultValue) const
{
    ensureLoaded();
    return document_.value(section, key).value_or(defaultValue);
}

void IniSettingsStore::WriteSetting(const QString &, const QString &section, const QString &key,
                                    const QString &text)
{
    ensureLoaded();
    if (document_.setValue(section, key, text))
        changed();
}

void IniSettingsStore::DeleteSection(const QString &, const QString &section)
{
    ensureLoaded();
    if (document_.removeSection(section))
        changed();
}

void IniSettingsStore::beginBatch()
{
    ++batchDepth_;
}

void IniSettingsStore::endBatch()
{
    if (--batchDepth_ == 0)
        save();
}

void IniSettingsStore::ensureLoaded() const
{
    if (loaded_)
        return;
    // Set before load() runs, so a file that fails to load is not tried again on the next call and
    // its problems are reported once.
    loaded_ = true;
    load();
}

void IniSettingsStore::load() const
{
    QFile file(filePath_);
    switch (OpenRegularFile(file, QIODevice::ReadOnly)) {
    case RegularFileOpen::Opened:
        break;
    // No file yet: the document stays empty and every read gets its default.
    case RegularFileOpen::Missing:
        return;
    case RegularFileOpen::NotRegular:
        keepDamagedFile(true);
        return;
    case RegularFileOpen::Failed:
        keepDamagedFile(false);
        return;
    }
    bool damaged = false;
    document_ = IniDocument::parse(file.readAll(), &damaged);
    if (damaged || file.error() != QFileDevice::NoError)
        keepDamagedFile(false);
}

void IniSettingsStore::keepDamagedFile(bool move) const
{
    const QByteArray from = QFile::encodeName(filePath_);
    const QString base = filePath_ + QLatin1String(".damaged");
    for (int attempt = 1; attempt <= KeptCopyAttempts; ++attempt) {
        // With "Kavelin.ini.damaged" already taken, the second attempt tries
        // "Kavelin.ini.damaged-2".
        const QString kept = attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(kept))
            continue;
        if (move ? ::rename(from.constData(), QFile::encodeName(kept).constData()) == 0
                 : QFile::copy(filePath_, kept)) {
            report(damagedKeptText(filePath_, kept));
            return;
        }
        // Only the first free name is tried: a failed copy or rename ends the search.
        break;
    }
    // Also reached when all hundred names exist; the damaged file is then never overwritten for
    // the life of this store.
    overwriteBlocked_ = true;
    report(damagedNotKeptText(filePath_));
}

void IniSettingsStore::changed()
{
    dirty_ = true;
    if (batchDepth_ == 0)
        save();
}

void IniSettingsStore::save()
{
    if (!dirty_ || overwriteBlocked_)
        return;
    // Creates the file's folder when it is missing, as on the first save.
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSaveFile file(filePath_);
    const QByteArray text = document_.text();
    // QSaveFile::commit() does not notice a failure of its own final flush (disk full), so
    // the flush is checked here; an uncommitted QSaveFile leaves the old file in place.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush()
        && file.commit()) {
        dirty_ = false;
        return;
    }
    // dirty_ stays set, so the next change or batch end tries again; only the first failure is
    // reported.
    if (saveFailureReported_)
        return;
    saveFailureReported_ = true;
    report(saveFailedText(filePath_, file.errorString()));
}

void IniSettingsStore::report(const QString &text) const
{
    if (prompts_)
        prompts_->tell(text, PromptIcon::Exclamation);
}
