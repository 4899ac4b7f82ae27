#pragma once
// The 16-colour console palette that some of the program's texts use
// (0 black, 9 light blue, 12 light red, 14 yellow, 15 white).
#include <QColor>

namespace dirov::platform {

inline QColor ConsoleColor(int index) {
    static const QRgb colors[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                    0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                    0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return QColor(colors[(index % 16 + 16) % 16]);
}

}  // namespace dirov::platform
