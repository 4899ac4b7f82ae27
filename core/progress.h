#pragma once
// Long computations report 0..99 through this interface; the main window's implementation
// moves its progress bar and lets pending events run. Tests pass NullProgress.

namespace dirov::core {

class Progress {
  public:
    virtual ~Progress() = default;
    virtual void begin() {}
    virtual void setValue(int percent) { (void)percent; }
    virtual void end() {}
};

class NullProgress final : public Progress {};

// Begins on construction and ends on destruction, so an exception never leaves a bar shown.
class ProgressScope {
  public:
    explicit ProgressScope(Progress& progress) : m_progress(progress) { m_progress.begin(); }
    ~ProgressScope() { m_progress.end(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void setValue(int percent) { m_progress.setValue(percent); }

  private:
    Progress& m_progress;
};

}  // namespace dirov::core
