#pragma once

#include <QString>

// The application name under which every setting of the program is kept.
inline const QString KavelinApplication = QStringLiteral("Kavelin");

// Whether two names address one section of the store, which matches them without regard to
// letter case.
inline bool SameSection(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Per-user settings: application, section, key and a text value. Section and key names
// match without regard to letter case.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored text, or defaultValue when the section or key is missing.
    virtual QString ReadSetting(const QString &application, const QString &section,
                                const QString &key, const QString &defaultValue) const = 0;
    // Creates the section and key as needed.
    virtual void WriteSetting(const QString &application, const QString &section,
                              const QString &key, const QString &text) = 0;
    // Removes the section with all its keys.
    virtual void DeleteSection(const QString &application, const QString &section) = 0;

protected:
    friend class SettingsBatch;
    // Writes between these two calls may be kept in memory and stored once at the end.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

// Groups the writes of one save so a store that writes a file does so once, at the end.
class SettingsBatch
{
public:
    explicit SettingsBatch(SettingsStore &store) : store_(store) { store_.beginBatch(); }
    ~SettingsBatch() { store_.endBatch(); }
    SettingsBatch(const SettingsBatch &) = delete;
    SettingsBatch &operator=(const SettingsBatch &) = delete;

private:
    SettingsStore &store_;
};
