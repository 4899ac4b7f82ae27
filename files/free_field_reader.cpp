#include "files/free_field_reader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/error.h"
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

namespace {
std::string shown(const std::string& text) {
    std::string s;
    for (char c : text.substr(0, 40))
        s += (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) ? '?' : c;
    return text.size() > 40 ? s + "..." : s;
}
}  // namespace

double FreeFieldReader::readNumber(const std::string& what) {
    const Item item = take(what);
    double value = 0;
    if (item.quoted || !core::parseStrict(item.text, value))
        fail(item.line, what + " \"" + shown(item.text) + "\" is not a number");
    return value;
}

int FreeFieldReader::readInteger(const std::string& what, int low, int high) {
    const int at = line();
    const double v = readNumber(what);
    if (v != std::floor(v))
        fail(at, what + " " + core::formatRoundTrip(v) + " is not a whole number");
    if (v < low || v > high)
        fail(at, what + " " + core::formatRoundTrip(v) + " is outside " + std::to_string(low) +
                     " to " + std::to_string(high));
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

void WriteFileAtomically(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".part~";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw FileError(path +
                            ": cannot be written (the folder may not exist or be read-only)");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            throw FileError(path + ": writing failed (the disk may be full)");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        throw FileError(path + ": cannot be replaced: " + ec.message());
    }
}

}  // namespace dirov::files
