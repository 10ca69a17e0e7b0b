/*
 * Builds the About box and chooses the system-information tool it can launch. SystemInfoToolNames
 * lists candidate executables in order of preference. FindSystemInfoTool returns the path of the
 * first one found on the PATH. The constructor takes that path, by default from
 * FindSystemInfoTool, keeps it in m_tool and enables the system-information button only when the
 * path is non-empty. Clicking that button starts the tool as a detached process with no arguments.
 */
#include "about_dialog.h"

#include "drawn_picture.h"
#include "fonts.h"
#include "meter_pictures.h"
#include "splash_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

QStringList SystemInfoToolNames()
{
    return {QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor"), QStringLiteral("mate-system-monitor"),
            QStringLiteral("xfce4-taskmanager"), QStringLiteral("lxtask")};
}

// Returns at the first name that resolves, so earlier names win; an empty list or no match gives
// an empty string.
QString FindSystemInfoTool(const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

AboutDialog::AboutDialog(QWidget *parent, const QString &systemInfoTool)
    : QDialog(parent), m_tool(systemInfoTool)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Kavelin のﾊﾞｰｼﾞｮﾝ情報"));
    setModal(true);

    auto *logo = new QLabel(this);
    logo->setPixmap(MeterPicture(8, ScreenPixelRatio()));
    auto *name = new QLabel(QStringLiteral("Kavelin"), this);
    name->setFont(JapaneseUiFont(16, true));
    auto *version = new QLabel(frmSplash::VersionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto *description = new QLabel(QStringLiteral("ダイヤルアップ接続の料金メーター"), this);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    m_systemInfo = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)..."), this);
    m_systemInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // With an empty path the button stays disabled, so its click handler has nothing to start.
    m_systemInfo->setEnabled(!m_tool.isEmpty());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Detached: the tool runs on its own, and the dialog neither waits for it nor tracks it.
    connect(m_systemInfo, &QPushButton::clicked, this, [this] { QProcess::startDetached(m_tool, {}); });

    auto *layout = new QGridLayout(this);
    // The logo spans rows 0 to 3 of column 0 and the button column spans the same rows in column
    // 2, so the three text rows sit between them in column 1.
    layout->addWidget(logo, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(description, 2, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(m_systemInfo);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 2, 4, 1);
    layout->setColumnMinimumWidth(1, 220);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
