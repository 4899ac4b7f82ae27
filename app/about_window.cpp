/*
 * Draws a picture of interference fringes from a weighted mix of Zernike terms plus a linear slope
 * in x, and builds two dialogs that show it beside the program's name, subtitle and version. The
 * about dialog is fixed-size, and its OK button closes it. The splash dialog is frameless with its
 * own background and border. Its start() sizes it, centres it on the primary screen, shows it and
 * starts a single-shot timer. When the timer fires, the splash emits timedOut() and then closes.
 */
#include "app/about_window.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "core/program_texts.h"
#include "core/zernike.h"

namespace dirov::app {

QImage FringePicture(int sizePx) {
    QImage img(sizePx, sizePx, QImage::Format_RGB32);
    img.fill(qRgb(32, 32, 40));
    // Two pixels less than half the side keeps the disc inside the image; for 128 px, r = 62.
    const double r = sizePx / 2.0 - 2;
    for (int row = 0; row < sizePx; ++row) {
        // Format_RGB32 stores each pixel as one 32-bit QRgb, so a scan line can be written as an
        // array of them.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
        for (int col = 0; col < sizePx; ++col) {
            // Coordinates are scaled so the disc edge is at 1; for 128 px, column 0 gives x =
            // -64/62 ≈ -1.03, which lies outside and keeps the background colour.
            const double x = (col - sizePx / 2.0) / r;
            const double y = (row - sizePx / 2.0) / r;
            if (x * x + y * y > 1) continue;
            // w counts waves of path difference; the 1.5 * x slope turns the pattern into bands
            // rather than closed rings.
            const double w = 2.2 * core::ZernikeValue(3, x, y) + 0.9 * core::ZernikeValue(4, x, y) +
                             0.6 * core::ZernikeValue(8, x, y) + 1.5 * x;
            // Each whole unit of w is one bright-to-dark cycle, and intensity stays in [0, 1].
            const double intensity = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * w);
            // v runs from 30 to 255; at 255 the pixel is (255, 42, 31) after the integer
            // divisions.
            const int v = static_cast<int>(30 + 225 * intensity);
            line[col] = qRgb(v, v / 6, v / 8);  // the red of a helium-neon laser
        }
    }
    return img;
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(tr("About %1").arg(QString::fromUtf8(core::kProgramName)));
    setWindowModality(Qt::ApplicationModal);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(FringePicture(128)));
    auto* name = new QLabel(QString::fromUtf8(core::kProgramName), this);
    QFont big = name->font();
    // Scaled from the label's own font, so the title follows the platform's default size.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    name->setFont(big);
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(new QLabel(QString::fromUtf8(core::kProgramSubtitle), this));
    texts->addWidget(new QLabel(QString::fromUtf8(core::kProgramVersion), this));
    // The stretch holds the three labels at the top, level with the picture.
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(16);
    top->addLayout(texts);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // SetFixedSize sizes the dialog to its layout's hint and stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashWindow"));
    setWindowModality(Qt::ApplicationModal);
    // Without auto-fill the palette's Window colour would not be painted behind the labels.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 248));
    setPalette(pal);
    // The selector matches the object name set above, so renaming the object drops the border.
    setStyleSheet(QStringLiteral("#SplashWindow { border: 1px solid #606060; }"));

    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(FringePicture(220)));
    auto* name = new QLabel(QString::fromUtf8(core::kProgramName), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 2.6);
    big.setBold(true);
    name->setFont(big);
    auto* subtitle = new QLabel(QString::fromUtf8(core::kProgramSubtitle), this);
    QFont mid = subtitle->font();
    mid.setPointSizeF(mid.pointSizeF() * 1.3);
    subtitle->setFont(mid);
    auto* version = new QLabel(QString::fromUtf8(core::kProgramVersion), this);

    auto* texts = new QVBoxLayout;
    // Stretches above and below centre the text block vertically beside the picture.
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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1.setSingleShot(true);
    // The timer is a member, so it dies with the window and cannot fire into a destroyed object.
    connect(&Timer1, &QTimer::timeout, this, [this] {
        emit timedOut();  // the frame first, so the program never runs without a window
        close();
    });
}

void SplashWindow::start(int intervalMs) {
    // The size must be final before centring, because CenterForm reads width() and height().
    adjustSize();
    CenterForm();
    show();
    // Started after show(), so the interval counts from when the splash is visible.
    Timer1.start(intervalMs);
}

// Centred: (screen - window) / 2 in both directions.
void SplashWindow::CenterForm() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the window keeps its current position.
    if (!screen) return;
    const QRect s = screen->geometry();
    // For a 1920 x 1080 screen at (0, 0) and a 600 x 300 window, this moves to (660, 390).
    move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
}

}  // namespace dirov::app
