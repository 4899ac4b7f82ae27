/*
 * Splits whole text files into comma- and line-separated items and turns them into numbers, whole
 * numbers or texts, with messages naming the file and line, and writes text files by replacing
 * them whole. ReadTextFile loads the bytes once. A FreeFieldReader then walks that text lazily:
 * peek splits off one item and caches it, take hands the cached item over, and readNumber first
 * tries an in-place scan before falling back to that split. Position, line, comma state and cache
 * are shared by these methods, so a cached item must be taken before the in-place scan can run.
 */
#include "files/free_field_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "core/error.h"
#include "core/number_checks.h"
#include "core/number_format.h"

namespace dirov::files {

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string ReadTextFile(const std::string& path) {
    // is_directory with an error code does not throw: a path that cannot be examined falls through
    // to the open attempt and its message.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw FileError(path + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path + ": cannot be opened for reading");
    in.seekg(0, std::ios::end);
    // The size comes from seeking to the end, so the limit is checked before any buffer is
    // allocated. An empty file gives an empty string without a read.
    const std::streamoff size = in.tellg();
    if (size < 0) throw FileError(path + ": cannot be read");
    if (static_cast<std::size_t>(size) > kMaxTextFileBytes)
        throw FileError(path + ": is too large for this kind of file (" + std::to_string(size) +
                        " bytes)");
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !in.read(text.data(), size)) throw FileError(path + ": cannot be read");
    return text;
}

FreeFieldReader::FreeFieldReader(std::string text, std::string fileName)
    : m_text(std::move(text)), m_fileName(std::move(fileName)) {}

namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The outcome and the item are cached, so repeated calls from atEnd, line and moreOnLine split the
// item only once. The mutable members let these const queries advance the position. After a comma,
// line ends are not skipped, so "1,\r\n" yields an empty item on that line instead of moving on to
// the next line.
bool FreeFieldReader::peek() const {
    if (m_peeked) return m_haveItem;
    m_peeked = true;
    m_haveItem = false;
    const std::string& text = m_text;
    const std::size_t n = text.size();
    std::size_t& i = m_pos;
    // A CR LF pair counts as one line end, so "\r\n\n" advances the line by 2.
    auto skipLineEnd = [&]() {  // CR LF, LF or a lone CR
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        ++i;
        ++m_line;
    };
    if (!m_afterComma) {
        while (i < n && isLineEnd(text[i])) skipLineEnd();  // an empty line holds no item
        if (i >= n) return false;
    }
    while (i < n && isBlank(text[i])) ++i;
    Item item;
    item.line = m_line;
    if (i < n && text[i] == '"') {
        item.quoted = true;
        m_quoted.clear();
        ++i;
        while (true) {
            if (i >= n) fail(item.line, "a quoted text has no closing quotation mark");
            // A doubled mark adds one mark to m_quoted and the scan goes on; a single mark closes
            // the text.
            if (text[i] == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    m_quoted += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            // A line end inside quotes is kept in the text but still counted, a CR LF pair once at
            // its LF: "\"two\r\nlines\"" moves the line from 4 to 5.
            if (text[i] == '\n' || (text[i] == '\r' && !(i + 1 < n && text[i + 1] == '\n')))
                ++m_line;
            m_quoted += text[i++];
        }
        while (i < n && text[i] != ',' && !isLineEnd(text[i])) ++i;  // ignored after the mark
        // The item views m_quoted, so it stays valid only until the next quoted item is split.
        item.text = m_quoted;
    } else {
        const std::size_t b = i;
        while (i < n && text[i] != ',' && !isLineEnd(text[i])) ++i;
        // A bare item keeps its trailing blanks; only the leading ones were dropped.
        item.text = std::string_view(text).substr(b, i - b);
    }
    // The separator is consumed here, so the next peek starts after it. A comma means an item must
    // follow, even if the line ends right after it.
    m_afterComma = i < n && text[i] == ',';
    if (m_afterComma)
        ++i;
    else if (i < n)
        skipLineEnd();
    m_item = item;
    m_haveItem = true;
    return true;
}

// Splitting the next item gives its line; at the end of the file this is the line where the text
// ended.
int FreeFieldReader::line() const { return peek() ? m_item.line : m_line; }

void FreeFieldReader::fail(int line, const std::string& message) const {
    throw FileError(m_fileName + ", line " + std::to_string(line) + ": " + message);
}

FreeFieldReader::Item FreeFieldReader::take(std::string_view what) {
    if (!peek()) fail(m_line, "the file ends where " + std::string(what) + " was expected");
    // Clearing m_peeked hands the cached item over. The position already lies past it, so the next
    // peek splits the following item.
    m_peeked = false;
    m_lastLine = m_item.line;
    return m_item;
}

// Works on a local pointer and line and writes them back only on success, so a refusal leaves the
// reader as it was for readItemNumber. It gives up when an item is cached, because m_pos then lies
// past that item. For example, "1.5 ,x" gives 1.5 and stops after the comma; "1.5x" stops at 'x'
// and returns false.
inline bool FreeFieldReader::takePlainNumber(double& value) {
    if (m_peeked) return false;
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    const char* p = begin + m_pos;
    int line = m_line;
    if (!m_afterComma) {
        for (; p != end && isLineEnd(*p); ++p, ++line)
            if (*p == '\r' && p + 1 != end && p[1] == '\n') ++p;
    }
    while (p != end && isBlank(*p)) ++p;
    double v = 0;
    const char* q = core::parseNumberPrefix(p, end, v);
    if (!q) return false;
    while (q != end && isBlank(*q)) ++q;
    if (q != end && *q != ',' && !isLineEnd(*q)) return false;
    m_lastLine = line;
    // As in peek, the separator is consumed: a line end advances the line, a comma does not.
    m_afterComma = q != end && *q == ',';
    if (q != end) {
        if (!m_afterComma) {
            if (*q == '\r' && q + 1 != end && q[1] == '\n') ++q;
            ++line;
        }
        ++q;
    }
    m_pos = static_cast<std::size_t>(q - begin);
    m_line = line;
    value = v;
    return true;
}

double FreeFieldReader::readNumber(std::string_view what) {
    double value = 0;
    return takePlainNumber(value) ? value : readItemNumber(what);
}

double FreeFieldReader::readItemNumber(std::string_view what) {
    const Item item = take(what);
    double value = 0;
    // A quoted item is refused even when it holds digits.
    if (item.quoted || !core::parseStrict(item.text, value)) {
        // A number too large for a double is refused as such, not as text.
        const bool overflow = !item.quoted && !std::isfinite(core::parseLenient(item.text)) &&
                              core::parseLenient(item.text) != 0;
        fail(item.line, std::string(what) + " \"" +
                            core::EscapedForMessage(std::string(item.text)) + "\" " +
                            (overflow ? "is not a finite number" : "is not a number"));
    }
    return value;
}

double FreeFieldReader::readNumber(std::string_view what, std::string (*rule)(double)) {
    const double v = readNumber(what);
    // The rule returns an empty text for an acceptable value. m_lastLine is the line of the number
    // just read.
    const std::string problem = rule(v);
    if (!problem.empty())
        fail(m_lastLine, std::string(what) + " " + core::formatRoundTrip(v) + " " + problem);
    return v;
}

int FreeFieldReader::readInteger(std::string_view what, int low, int high) {
    const double v = readNumber(what);
    // A whole number in range needs no words; anything else is judged by the shared rule.
    if (!(v >= low && v <= high && static_cast<double>(static_cast<int>(v)) == v)) {
        const std::string problem = core::IntegerProblem(v, low, high);
        if (!problem.empty())
            fail(m_lastLine, std::string(what) + " " + core::formatRoundTrip(v) + " " + problem);
    }
    return static_cast<int>(v);
}

std::string FreeFieldReader::readText(std::string_view what) {
    return std::string(take(what).text);
}

std::string FreeFieldReader::readRaw(std::string_view what) {
    const Item item = take(what);
    std::size_t e = item.text.size();
    while (e > 0 && isBlank(item.text[e - 1])) --e;
    return std::string(item.text.substr(0, e));
}

// Each inner mark is doubled, so peek reads the result back as the same text: a"b becomes "a""b".
std::string QuoteText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

namespace {

// Opens a fresh temporary file beside path. O_EXCL with O_NOFOLLOW refuses any name that
// exists, a planted link included, so the data can only land in a file made here.
int createTemporary(const std::string& path, std::string& temporary) {
    const std::filesystem::path target(path);
    std::random_device random;
    // The name is a dot, the target's file name, eight hex digits and ".part~", in the target's
    // folder. Only a name clash (EEXIST) is retried, up to 100 times; any other failure returns at
    // once with errno from open.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary =
            (target.parent_path() / ("." + target.filename().string() + "." + suffix + ".part~"))
                .string();
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may accept fewer bytes than asked, so the loop resumes at done. An interrupted
        // call is retried; 0 or another error gives false.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& text) {
    // Only a regular file is replaced: writing "to" a pipe or a device would block or send
    // the data elsewhere, and a folder cannot hold the text.
    struct stat existing {};
    // stat follows links, so a link to a regular file passes and rename then replaces the link
    // itself. When stat fails, as for a name that does not exist yet, the write goes ahead.
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw FileError(path +
                        ": is not a regular file (a folder, a pipe or a device); choose "
                        "another name. Nothing was written.");
    std::string temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0)
        throw FileError(path + ": cannot be written (the folder may not exist or be read-only)");
    const bool written = writeAll(fd, text);
    // close is checked as well, since a deferred write error can show up there. On either failure
    // the temporary file is removed and the target is untouched.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        throw FileError(path + ": writing failed (the disk may be full)");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is taken before unlink, which could change errno.
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        throw FileError(path + ": cannot be replaced: " + reason);
    }
}

}  // namespace dirov::files
