#pragma once
// What a window is built with, declared once for the window headers: the session it follows,
// the dialogs it asks through, the progress it reports to and the canvases it draws on.
namespace dirov::core {
class Progress;
}
namespace dirov::platform {
class Canvas;
class Dialogs;
class PictureView;
}  // namespace dirov::platform
namespace dirov::session {
class Session;
}
