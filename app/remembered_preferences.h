#pragma once
// The display preferences kept between runs. A stored value that the preferences window would
// refuse (edited by hand, an older program) is ignored and the defaults stay.
namespace dirov::core {
struct Preferences;
}
namespace dirov::session {
class Session;
}

namespace dirov::app {

void RestorePreferences(session::Session& session);
void RememberPreferences(const core::Preferences& preferences);

}  // namespace dirov::app
