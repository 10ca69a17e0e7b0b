#pragma once

#include "settings_store.h"

#include <QMap>

#include <functional>

// A settings store in memory: names match without regard to letter case, as in the real one.
class MemorySettingsStore final : public SettingsStore
{
public:
    QString ReadSetting(const QString &application, const QString &section, const QString &key,
                        const QString &defaultValue) const override
    {
        const auto found = values.constFind(path(application, section, key));
        return found == values.constEnd() ? defaultValue : found.value();
    }
    void WriteSetting(const QString &application, const QString &section, const QString &key,
                      const QString &text) override
    {
        if (beforeWrite)
            beforeWrite();
        values.insert(path(application, section, key), text);
        ++writes;
    }
    void DeleteSection(const QString &application, const QString &section) override
    {
        const QString prefix = path(application, section, QString());
        for (auto it = values.begin(); it != values.end();) {
            if (it.key().startsWith(prefix))
                it = values.erase(it);
            else
                ++it;
        }
        deletedSections.append(section);
    }

    bool hasSection(const QString &application, const QString &section) const
    {
        const QString prefix = path(application, section, QString());
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (it.key().startsWith(prefix))
                return true;
        }
        return false;
    }

    QStringList deletedSections;
    int writes = 0;
    // Runs before every write: a test's moment to stop the program, as a kill would.
    std::function<void()> beforeWrite;

private:
    // Unit separators keep the three names apart whatever characters they hold.
    static QString path(const QString &application, const QString &section, const QString &key)
    {
        return application.toLower() + QChar(0x1F) + section.toLower() + QChar(0x1F)
            + key.toLower();
    }

    QMap<QString, QString> values;
};
