#pragma once
// The one reader of our text files. Items are split on commas and line ends (CR LF or LF);
// leading spaces are dropped; an item in double quotation marks runs to its closing mark
// (it may span lines; a doubled mark inside stands for one mark) and anything after it up to
// the next separator is ignored. Numbers accept ".5", "1E-05" and a leading space.
// Every error names the file and the line of the bad item.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dirov::files {

// Largest file any of our readers accepts: a full fringe file is under 2 MB.
inline constexpr std::size_t kMaxTextFileBytes = 16u * 1024u * 1024u;

// Reads a whole file for a reader; FileError when it cannot be opened or is too large.
std::string ReadTextFile(const std::string& path);

class FreeFieldReader {
  public:
    // fileName is used in messages only. Items are split as they are read, so trailing
    // content after the last item a reader wants is never looked at.
    FreeFieldReader(std::string text, std::string fileName);
    // The item read last is a view into the reader's own text.
    FreeFieldReader(const FreeFieldReader&) = delete;
    FreeFieldReader& operator=(const FreeFieldReader&) = delete;

    bool atEnd() const { return !peek(); }
    // Line of the next item (or of the end of the file).
    int line() const;
    // Line of the item just read.
    int lastLine() const { return m_lastLine; }

    // "what" names the item in the message ("the aperture centre x").
    double readNumber(std::string_view what);
    // A number that passes one of the rules of core/number_checks.h (FloatProblem, ...);
    // otherwise "name, line N: what VALUE problem".
    double readNumber(std::string_view what, std::string (*rule)(double));
    // A whole number in [low, high].
    int readInteger(std::string_view what, int low, int high);
    // Whether the next item sits on the given line (the line of the item just read): a line
    // that should hold one item then holds more.
    bool moreOnLine(int line) const { return !atEnd() && this->line() == line; }
    // A text: the quoted text without its marks, or the bare item with leading spaces dropped.
    std::string readText(std::string_view what);
    // The next item as written (quotes removed for a quoted one), trailing spaces dropped.
    std::string readRaw(std::string_view what);

    // "name, line N: message"
    [[noreturn]] void fail(int line, const std::string& message) const;

  private:
    struct Item {
        std::string_view text;  // in m_text, or in m_quoted for a quoted item
        int line = 1;
        bool quoted = false;
    };
    // Splits the next item off the text once; false at the end of the file.
    bool peek() const;
    Item take(std::string_view what);
    // The usual item, a plain number and its separator, read in place; false (nothing
    // consumed) for anything else, which the general path then reads and judges.
    bool takePlainNumber(double& value);
    // Any other item: a quoted one, a "+" or "D" form, or one that is refused.
    [[gnu::cold]] double readItemNumber(std::string_view what);

    std::string m_text;
    std::string m_fileName;
    mutable std::size_t m_pos = 0;
    mutable int m_line = 1;
    mutable bool m_afterComma = false;  // an item follows even at a line end
    mutable bool m_peeked = false;
    mutable bool m_haveItem = false;
    mutable Item m_item;
    mutable std::string m_quoted;  // a quoted item with its doubled marks made single
    int m_lastLine = 1;
};

// Items for writing: a quoted text with inner marks doubled, and records ended by CR LF.
std::string QuoteText(const std::string& text);
inline constexpr const char* kLineEnd = "\r\n";

// Writes the whole text to path through a temporary file in the same folder, renamed over the
// target only when everything was written: a failure never leaves a half-written file. The
// temporary file gets a fresh name and is created exclusively, never through a link; a
// destination that exists and is not a regular file (folder, FIFO, device) is refused first.
void WriteFileAtomically(const std::string& path, const std::string& text);

// The file name of a path, for messages.
std::string FileNameOf(const std::string& path);

}  // namespace dirov::files
