/*
 * Writes the display preferences under "preferences/" settings keys and reads them back into the
 * session. Colours are stored packed into one integer and the report unit as a word.
 * RestorePreferences passes the values on only when all three colours and the cross size parse.
 * The session may still refuse the choices.
 */
#include "app/remembered_preferences.h"

#include "capture/display_preferences.h"
#include "core/error.h"
#include "platform/settings.h"
#include "session/session.h"

namespace dirov::app {

namespace {

// Colours as R + 256 G + 65536 B, as the program packs them elsewhere.
int Packed(const core::RgbColor& c) { return c.r + 256 * c.g + 65536 * c.b; }

// Reverses Packed and rejects values that are not integers or lie outside 0..0xFFFFFF. For
// example, 131844 gives r 4 (131844 % 256), g 3 (515 % 256) and b 2 (131844 / 65536).
std::optional<core::RgbColor> Unpacked(const QVariant& v) {
    bool ok = false;
    const int packed = v.toInt(&ok);
    if (!ok || packed < 0 || packed > 0xFFFFFF) return std::nullopt;
    return core::RgbColor{packed % 256, packed / 256 % 256, packed / 65536};
}

}  // namespace

void RestorePreferences(session::Session& session) {
    const auto settings = platform::OpenSettings();
    // The cross-size key marks that preferences were ever remembered. Without it nothing is read.
    if (!settings->contains(QStringLiteral("preferences/crossSize"))) return;  // first run
    // Starting from the current preferences lets fields not read here keep their values.
    capture::PreferenceChoices c = capture::ChoicesFrom(session.workspace().preferences);
    const auto circle = Unpacked(settings->value(QStringLiteral("preferences/circleColor")));
    const auto active = Unpacked(settings->value(QStringLiteral("preferences/activeColor")));
    const auto other = Unpacked(settings->value(QStringLiteral("preferences/otherColor")));
    bool sizeOk = false;
    const int size = settings->value(QStringLiteral("preferences/crossSize")).toInt(&sizeOk);
    // A single bad colour or cross size abandons the whole restore, and the workspace stays
    // untouched.
    if (!circle || !active || !other || !sizeOk || !capture::IsCrossSize(size)) return;
    c.circleColor = *circle;
    c.activeFringeColor = *active;
    c.otherFringeColor = *other;
    c.crossSize = size;
    c.pointSpacing =
        settings->value(QStringLiteral("preferences/pointSpacing")).toString().toStdString();
    // Any word other than "nanometers", including a missing value, gives Waves.
    c.reportUnit = settings->value(QStringLiteral("preferences/reportUnit")).toString() ==
                           QStringLiteral("nanometers")
                       ? core::ReportUnit::Nanometers
                       : core::ReportUnit::Waves;
    try {
        session.storePreferences(c);
    } catch (const Error&) {
        // A spacing out of range: the defaults stay.
    }
}

void RememberPreferences(const core::Preferences& p) {
    const auto settings = platform::OpenSettings();
    settings->setValue(QStringLiteral("preferences/circleColor"), Packed(p.circleColor));
    settings->setValue(QStringLiteral("preferences/activeColor"), Packed(p.activeFringeColor));
    settings->setValue(QStringLiteral("preferences/otherColor"), Packed(p.otherFringeColor));
    settings->setValue(QStringLiteral("preferences/crossSize"), p.crossSize);
    settings->setValue(QStringLiteral("preferences/pointSpacing"), p.pointSpacing);
    // The unit is stored as a word because RestorePreferences compares strings.
    settings->setValue(QStringLiteral("preferences/reportUnit"),
                       p.reportUnit == core::ReportUnit::Nanometers ? QStringLiteral("nanometers")
                                                                    : QStringLiteral("waves"));
}

}  // namespace dirov::app
