#pragma once
// The picture of the splash and about windows: the fringes of a slightly astigmatic
// mirror, drawn from the Zernike set so the program shows what it does.
#include <QImage>

namespace dirov::app {

QImage FringePicture(int sizePx);

}  // namespace dirov::app
