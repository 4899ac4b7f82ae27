#pragma once
// The test double of Dialogs: answers from queues the test fills, and a record of every
// question asked. An unscripted question gets Ok, No, a cancelled file dialog or no colour.
#include <deque>
#include <vector>

#include "platform/dialogs.h"

namespace dirov::platform {

class ScriptedDialogs final : public Dialogs {
  public:
    struct Message {
        QString text, title;
        MessageButtons buttons;
        MessageIcon icon;
    };
    struct FileRequest {
        bool save;
        FileDialogOptions options;
    };

    void answer(Answer a) { m_answers.push_back(a); }
    void chooseFiles(QStringList paths) {
        m_files.push_back(FileDialogResult{false, std::move(paths)});
    }
    void cancelFileDialog() { m_files.push_back(FileDialogResult{}); }
    void chooseColorAnswer(std::optional<QColor> c) { m_colors.push_back(c); }

    const std::vector<Message>& messages() const { return m_messages; }
    const std::vector<FileRequest>& fileRequests() const { return m_fileRequests; }
    void clearRecord() {
        m_messages.clear();
        m_fileRequests.clear();
    }

    Answer message(const QString& text, const QString& title, MessageButtons buttons,
                   MessageIcon icon) override;
    FileDialogResult openFile(const FileDialogOptions& options) override;
    FileDialogResult saveFile(const FileDialogOptions& options) override;
    std::optional<QColor> chooseColor(QColor initial, const QString& title) override;

  private:
    FileDialogResult nextFile(bool save, const FileDialogOptions& options);
    std::deque<Answer> m_answers;
    std::deque<FileDialogResult> m_files;
    std::deque<std::optional<QColor>> m_colors;
    std::vector<Message> m_messages;
    std::vector<FileRequest> m_fileRequests;
};

}  // namespace dirov::platform
