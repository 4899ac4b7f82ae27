#pragma once
// The help menu's pages.
#include <string>

#include "platform/help_window.h"

namespace dirov::app {

// "Introduction", "MainWindow" or "Analysis"; any other topic gives an empty page.
platform::HelpPage HelpPageFor(const std::string& topic);

}  // namespace dirov::app
