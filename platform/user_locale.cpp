/*
 * Copies the system locale's decimal point, group separator and minus sign into a
 * core::NumberLocale as strings.
 */
#include "platform/user_locale.h"

#include <QLocale>

namespace dirov::platform {

core::NumberLocale UserNumberLocale() {
    const QLocale system = QLocale::system();
    core::NumberLocale locale;
    locale.decimalPoint = system.decimalPoint().toStdString();
    locale.groupSeparator = system.groupSeparator().toStdString();
    locale.minusSign = system.negativeSign().toStdString();
    return locale;
}

}  // namespace dirov::platform
