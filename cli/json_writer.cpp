/*
 * Writes JSON into a string buffer that is passed to the stream whenever it reaches 64 KiB, and
 * once more by the destructor. A stack of levels records, for each open object or array, whether
 * it is an object, whether it is flat and how many items it has. Each value call goes through
 * beforeValue, which flushes, writes the separator and line break an enclosing array needs and
 * counts the item; inside an object, key writes the comma, line break and name instead. Callers
 * must close every begin with the matching end and give each object member a key before its value.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/error.h"

namespace dirov::cli {

namespace {

// Flush threshold; the constructor reserves 4096 more bytes so values appended after the check
// usually fit without the buffer growing.
constexpr std::size_t kFlushSize = 1 << 16;

// The shortest round-trip text, with a capital exponent mark as our files write it.
template <typename Real>
void appendNumber(std::string& out, Real value) {
    // NaN and infinities are not JSON numbers, so they are written as null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Negative zero also compares equal to 0 and is written as 0, not -0.
    if (value == 0) {
        out += '0';
        return;
    }
    char buf[64];
    // to_chars with no format gives the shortest text that reads back to the same value, for a
    // float the same 32-bit value; 1e-7 becomes 1e-07 and is written 1E-07.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    for (char* p = buf; p != res.ptr; ++p)
        if (*p == 'e') *p = 'E';
    out.append(buf, res.ptr);
}

// Runs of plain characters are copied whole: keys and most strings need no escape at all.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    std::size_t plain = 0;  // first character not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Characters from 0x20 up, other than quote and backslash, are kept in the current run;
        // bytes above 0x7F are never escaped, so UTF-8 text passes unchanged.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Copies the run before the character that needs escaping, and moves the start of the next
        // run past it.
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            }
        }
    }
    // Copies the run left after the last escaped character, or the whole text when none needed
    // escaping.
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

}  // namespace

std::string JsonQuote(std::string_view text) {
    std::string out;
    appendQuoted(out, text);
    return out;
}

JsonWriter::JsonWriter(std::ostream& out, bool compact) : m_out(out), m_compact(compact) {
    m_buf.reserve(kFlushSize + 4096);
}

JsonWriter::~JsonWriter() { flush(); }

void JsonWriter::flush() {
    m_out.write(m_buf.data(), static_cast<std::streamsize>(m_buf.size()));
    m_buf.clear();
}

// Two spaces per level of depth; compact output never breaks lines.
void JsonWriter::newline(std::size_t depth) {
    if (m_compact) return;
    m_buf += '\n';
    m_buf.append(2 * depth, ' ');
}

// Flushing before the value is added keeps the buffer near the threshold; a value at the top level
// needs no separator.
void JsonWriter::beforeValue() {
    if (m_buf.size() >= kFlushSize) flush();
    if (m_levels.empty()) return;
    Level& l = m_levels.back();
    if (l.object) return;  // key() wrote the separator
    // In an array, a comma goes before every item after the first, followed by a space only in a
    // flat array laid out with spaces; items of a non-flat array start a line indented one level
    // deeper than its bracket.
    if (l.count) m_buf += l.flat && !m_compact ? ", " : ",";
    if (!l.flat) newline(m_levels.size());
    ++l.count;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    // Throws Error when no object is open, including inside an array.
    if (m_levels.empty() || !m_levels.back().object)
        throw Error("JSON: a member can only be added to an object");
    Level& l = m_levels.back();
    if (l.count) m_buf += ',';
    newline(m_levels.size());
    appendQuoted(m_buf, name);
    m_buf += m_compact ? ":" : ": ";
    ++l.count;
    return *this;
}

void JsonWriter::beginObject() {
    beforeValue();
    m_buf += '{';
    m_levels.push_back({true, false, 0});
}

void JsonWriter::endObject() {
    const Level l = m_levels.back();
    m_levels.pop_back();
    // An empty object stays {} on one line; otherwise the closing brace goes on its own line at
    // the parent's indentation.
    if (l.count) newline(m_levels.size());
    m_buf += '}';
}

void JsonWriter::beginArray(bool flat) {
    beforeValue();
    m_buf += '[';
    m_levels.push_back({false, flat, 0});
}

void JsonWriter::endArray() {
    const Level l = m_levels.back();
    m_levels.pop_back();
    // Flat arrays close on the same line; empty non-flat arrays stay [] as well.
    if (!l.flat && l.count) newline(m_levels.size());
    m_buf += ']';
}

void JsonWriter::null() {
    beforeValue();
    m_buf += "null";
}

void JsonWriter::number(double value) {
    beforeValue();
    appendNumber(m_buf, value);
}

void JsonWriter::number(float value) {
    beforeValue();
    appendNumber(m_buf, value);
}

void JsonWriter::integer(long long value) {
    beforeValue();
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    m_buf.append(buf, res.ptr);
}

void JsonWriter::string(std::string_view value) {
    beforeValue();
    appendQuoted(m_buf, value);
}

void JsonWriter::boolean(bool value) {
    beforeValue();
    m_buf += value ? "true" : "false";
}

// Written as one flat array; an empty vector gives [].
void JsonWriter::numbers(const std::vector<double>& values) {
    beginArray(true);
    for (double v : values) number(v);
    endArray();
}

}  // namespace dirov::cli
