#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;

// The desktop's system-information tools, in order of preference.
QStringList SystemInfoToolNames();
// The first tool found on the PATH, or empty.
QString FindSystemInfoTool(const QStringList &names = SystemInfoToolNames());

// The About box: the program's name and version, and a button that starts the system's
// information tool (disabled when none is installed).
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent, const QString &systemInfoTool = FindSystemInfoTool());

    QPushButton *systemInfoButton() const { return m_systemInfo; }

private:
    QString m_tool;
    QPushButton *m_systemInfo = nullptr;
};
