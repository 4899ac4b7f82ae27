/*
 * Plays the Dialogs role from queues filled by a test. Each message and file request is logged
 * before the front queued answer, if there is one, is taken.
 */
#include "platform/scripted_dialogs.h"

namespace dirov::platform {

Answer ScriptedDialogs::message(const QString& text, const QString& title, MessageButtons buttons,
                                MessageIcon icon) {
    m_messages.push_back({text, title, buttons, icon});
    // A message with only an Ok button takes no queued answer, so the queued answers are left for
    // real questions.
    if (buttons == MessageButtons::Ok) return Answer::Ok;
    // When the queue is empty, the answer is No.
    if (m_answers.empty()) return Answer::No;
    const Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

FileDialogResult ScriptedDialogs::nextFile(bool save, const FileDialogOptions& options) {
    m_fileRequests.push_back({save, options});
    // With no file queued, the default-constructed result is returned; the header calls it a
    // cancelled dialog.
    if (m_files.empty()) return FileDialogResult{};
    FileDialogResult r = m_files.front();
    m_files.pop_front();
    return r;
}

FileDialogResult ScriptedDialogs::openFile(const FileDialogOptions& options) {
    return nextFile(false, options);
}
FileDialogResult ScriptedDialogs::saveFile(const FileDialogOptions& options) {
    return nextFile(true, options);
}

// The initial colour and the title are ignored, and neither is recorded.
std::optional<QColor> ScriptedDialogs::chooseColor(QColor initial, const QString& title) {
    (void)initial;
    (void)title;
    if (m_colors.empty()) return std::nullopt;
    auto c = m_colors.front();
    m_colors.pop_front();
    return c;
}

}  // namespace dirov::platform
