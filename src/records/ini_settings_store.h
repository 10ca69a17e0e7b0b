#pragma once

#include "ini_document.h"
#include "settings_store.h"

#include <QString>

class Prompts;

// The settings of one application in an INI file, kept in memory and written whole and
// atomically after every change (once per SettingsBatch). Names and values are free text:
// those that need it are written in double quotes with backslash escapes.
// A file that cannot be read in full is copied aside before it is first overwritten (one that
// is not a regular file is renamed aside, never waited on), and a
// save that fails leaves the old file; each is reported once through prompts (if given).
class IniSettingsStore final : public SettingsStore
{
public:
    explicit IniSettingsStore(const QString &filePath = DefaultPath(), Prompts *prompts = nullptr);

    // <XDG config folder>/Kavelin/Kavelin.ini
    static QString DefaultPath();

    QString filePath() const { return filePath_; }

    // The application argument is not used: the file itself belongs to one application.
    QString ReadSetting(const QString &application, const QString &section, const QString &key,
                        const QString &defaultValue) const override;
    void WriteSetting(const QString &application, const QString &section, const QString &key,
                      const QString &text) override;
    void DeleteSection(const QString &application, const QString &section) override;

protected:
    void beginBatch() override;
    void endBatch() override;

private:
    void ensureLoaded() const;
    void load() const;
    // A file that cannot be read in full is copied aside; with move, one that is not a
    // regular file (a FIFO, a device) is renamed aside, since no copy of it can be read and a
    // save must not write into it.
    void keepDamagedFile(bool move) const;
    void changed();
    void save();
    void report(const QString &text) const;

    QString filePath_;
    Prompts *prompts_;
    mutable bool loaded_ = false;
    mutable IniDocument document_;
    // A damaged file that could not be copied aside is never overwritten.
    mutable bool overwriteBlocked_ = false;
    bool dirty_ = false;
    int batchDepth_ = 0;
    bool saveFailureReported_ = false;
};
