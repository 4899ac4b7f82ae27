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
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw FileError(path + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path + ": cannot be opened for reading");
    in.seekg(0, std::ios::end);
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

bool FreeFieldReader::peek() const {
    if (m_peeked) return m_haveItem;
    m_peeked = true;
    m_haveItem = false;
    const std::string& text = m_text;
    const std::size_t n = text.size();
    std::size_t& i = m_pos;
    auto atLineEnd = [&](std::size_t k) { return text[k] == '\n' || text[k] == '\r'; };
    auto skipLineEnd = [&]() {  // CR LF, LF or a lone CR
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        ++i;
        ++m_line;
    };
    if (!m_afterComma) {
        while (i < n && atLineEnd(i)) skipLineEnd();  // an empty line holds no item
        if (i >= n) return false;
    }
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    Item item;
    item.line = m_line;
    if (i < n && text[i] == '"') {
        item.quoted = true;
        ++i;
        while (true) {
            if (i >= n) fail(item.line, "a quoted text has no closing quotation mark");
            if (text[i] == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    item.text += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            if (text[i] == '\n' || (text[i] == '\r' && !(i + 1 < n && text[i + 1] == '\n')))
                ++m_line;
            item.text += text[i++];
        }
        while (i < n && text[i] != ',' && !atLineEnd(i)) ++i;  // ignored after the closing mark
    } else {
        const std::size_t b = i;
        while (i < n && text[i] != ',' && !atLineEnd(i)) ++i;
        item.text.assign(text, b, i - b);
    }
    m_afterComma = i < n && text[i] == ',';
    if (m_afterComma)
        ++i;
    else if (i < n)
        skipLineEnd();
    m_item = std::move(item);
    m_haveItem = true;
    return true;
}

int FreeFieldReader::line() const { return peek() ? m_item.line : m_line; }

void FreeFieldReader::fail(int line, const std::string& message) const {
    throw FileError(m_fileName + ", line " + std::to_string(line) + ": " + message);
}

FreeFieldReader::Item FreeFieldReader::take(const std::string& what) {
    if (!peek()) fail(m_line, "the file ends where " + what + " was expected");
    m_peeked = false;
    return std::move(m_item);
}

double FreeFieldReader::readNumber(const std::string& what) {
    const Item item = take(what);
    double value = 0;
    if (item.quoted || !core::parseStrict(item.text, value)) {
        // A number too large for a double is refused as such, not as text.
        const bool overflow = !item.quoted && !std::isfinite(core::parseLenient(item.text)) &&
                              core::parseLenient(item.text) != 0;
        fail(item.line, what + " \"" + core::EscapedForMessage(item.text) + "\" " +
                            (overflow ? "is not a finite number" : "is not a number"));
    }
    return value;
}

double FreeFieldReader::readNumber(const std::string& what, std::string (*rule)(double)) {
    const int at = line();
    const double v = readNumber(what);
    const std::string problem = rule(v);
    if (!problem.empty()) fail(at, what + " " + core::formatRoundTrip(v) + " " + problem);
    return v;
}

int FreeFieldReader::readInteger(const std::string& what, int low, int high) {
    const int at = line();
    const double v = readNumber(what);
    const std::string problem = core::IntegerProblem(v, low, high);
    if (!problem.empty()) fail(at, what + " " + core::formatRoundTrip(v) + " " + problem);
    return static_cast<int>(v);
}

std::string FreeFieldReader::readText(const std::string& what) { return take(what).text; }

std::string FreeFieldReader::readRaw(const std::string& what) {
    const Item item = take(what);
    std::size_t e = item.text.size();
    while (e > 0 && (item.text[e - 1] == ' ' || item.text[e - 1] == '\t')) --e;
    return item.text.substr(0, e);
}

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
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw FileError(path +
                        ": is not a regular file (a folder, a pipe or a device); choose "
                        "another name. Nothing was written.");
    std::string temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0)
        throw FileError(path + ": cannot be written (the folder may not exist or be read-only)");
    const bool written = writeAll(fd, text);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        throw FileError(path + ": writing failed (the disk may be full)");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        throw FileError(path + ": cannot be replaced: " + reason);
    }
}

}  // namespace dirov::files
