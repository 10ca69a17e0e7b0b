/*
 * Finds a desktop calculator on the PATH and starts it as a detached process.
 */
#include "calculator_launcher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

QString FindCalculator()
{
    static const QStringList candidates {"gnome-calculator", "kcalc", "mate-calc", "galculator",
                                         "xcalc"};
    // The list order is the order of preference: the first one found wins.
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool StartCalculator()
{
    const QString path = FindCalculator();
    // When no calculator is found, startDetached is never called.
    return !path.isEmpty() && QProcess::startDetached(path, {});
}
