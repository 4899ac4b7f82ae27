/*
 * A frameless, application-modal splash shows a drawn fringe picture next to the program's
 * subtitle, name and version. start sizes the window, centres it, shows it and starts a
 * single-shot timer. On timeout it emits timedOut before closing itself.
 */
#include "app/splash_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "app/fringe_picture.h"
#include "app/program_texts.h"

namespace dirov::app {

SplashWindow::SplashWindow(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashWindow"));
    // Application modality blocks input to other windows while the splash is up.
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 248));
    setPalette(pal);
    // The object-name selector draws the border around the dialog only, not around its labels.
    setStyleSheet(QStringLiteral("#SplashWindow { border: 1px solid #606060; }"));

    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(FringePicture(220)));
    auto* name = new QLabel(QString::fromUtf8(kProgramName), this);
    QFont big = name->font();
    // Fonts scale from the default size: 2.6 times for the name and 1.3 times for the subtitle.
    big.setPointSizeF(big.pointSizeF() * 2.6);
    big.setBold(true);
    name->setFont(big);
    auto* subtitle = new QLabel(QString::fromUtf8(kProgramSubtitle), this);
    QFont mid = subtitle->font();
    mid.setPointSizeF(mid.pointSizeF() * 1.3);
    subtitle->setFont(mid);
    auto* version = new QLabel(QString::fromUtf8(kProgramVersion), this);

    auto* texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(subtitle);
    texts->addWidget(name);
    texts->addSpacing(12);
    texts->addWidget(version);
    texts->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 32, 24);
    layout->addWidget(picture);
    layout->addSpacing(24);
    layout->addLayout(texts);
    // A fixed size constraint holds the dialog at its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        emit timedOut();  // the frame first, so the program never runs without a window
        close();
    });
}

void SplashWindow::start(int intervalMs) {
    // The size must be settled before centring, which reads width() and height().
    adjustSize();
    CenterForm();
    show();
    Timer1.start(intervalMs);
}

// Centred: (screen - window) / 2 in both directions.
void SplashWindow::CenterForm() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the window stays where it is.
    if (!screen) return;
    const QRect s = screen->geometry();
    // Adding the screen's left and top keeps the result right when the screen does not start at
    // the origin.
    move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
}

}  // namespace dirov::app
