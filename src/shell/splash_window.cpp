/*
 * Builds the splash as a frameless, fixed-size widget whose sizes are given in twips and divided
 * by TwipsPerPixel. It holds a filled background, the meter's pictures 6 and 10, the title, the
 * subtitle, an empty version label placed by absolute geometry, and a box around the upper panel.
 * The widget is made at full height; cutToUpperPanel shrinks it to the upper panel and centres it
 * on the primary screen's available area. The caller fills in the version label.
 */
#include "splash_window.h"

#include "drawn_picture.h"
#include "fonts.h"
#include "main_window.h"
#include "meter_pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {
constexpr int SplashWidthTwips = 7635;
constexpr int UpperPanelHeightTwips = 4170;
// The full frame, with a lower panel that the cut hides.
constexpr int FullHeightTwips = 5400;
}

QString frmSplash::VersionText()
{
    // Built from the numbers 1, 2 and 1, giving "Version 1.2.1".
    return QStringLiteral("Version %1.%2.%3").arg(1).arg(2).arg(1);
}

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(SplashWidthTwips / TwipsPerPixel, FullHeightTwips / TwipsPerPixel);
    // Auto-fill makes the palette's Window colour paint the whole background.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xF4, 0xF1, 0xE8));
    setPalette(palette);

    // The logo: two meter pictures beside the program's name.
    const int meterTop = 70;
    for (int i = 0; i < 2; ++i) {
        auto *meter = new QLabel(this);
        // Picture 6 has six lamps lit and picture 10 has all ten, placed 40 pixels apart.
        meter->setPixmap(MeterPicture(i == 0 ? 6 : 10, ScreenPixelRatio()));
        meter->setGeometry(40 + i * 40, meterTop, MeterPictureWidth, MeterPictureHeight);
    }

    auto *title = new QLabel(QStringLiteral("Kavelin"), this);
    title->setFont(JapaneseUiFont(30, true));
    title->setStyleSheet(QStringLiteral("color: #1F4E8C"));
    title->setGeometry(140, 60, 340, 56);

    auto *subtitle = new QLabel(QStringLiteral("ダイヤルアップ接続料金メーター"), this);
    subtitle->setFont(JapaneseUiFont(14, true));
    subtitle->setGeometry(140, 120, 340, 30);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setFont(JapaneseUiFont(10));
    m_version->setGeometry(140, 160, 340, 24);

    auto *frame = new QLabel(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setStyleSheet(QStringLiteral("color: #8A8372"));
    // The box stands 8 pixels inside the width and the upper panel's height, and lower puts it
    // beneath the labels.
    frame->setGeometry(8, 8, width() - 16, UpperPanelHeightTwips / TwipsPerPixel - 16);
    frame->lower();
}

void frmSplash::cutToUpperPanel()
{
    setFixedHeight(UpperPanelHeightTwips / TwipsPerPixel);
    // rect() already has the cut height here, so the centring uses it. With no primary screen, the
    // window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
