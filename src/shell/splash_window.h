#pragma once

#include <QWidget>

class QLabel;

// The splash: a captionless fixed frame, 7635 twips wide, its upper panel with the logo and
// lblVersion, centred on the screen.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget *parent = nullptr);

    // "Version 1.2.1": major, minor and revision joined by points.
    static QString VersionText();

    // Cuts the height to the upper panel (4170 twips) and centres the window.
    void cutToUpperPanel();
    QLabel *lblVersion() const { return m_version; }

private:
    QLabel *m_version = nullptr;
};
