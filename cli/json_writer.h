#pragma once
// The command-line tool's JSON, written straight into the output as it is produced (no tree):
// objects keep the order their members are written in, numbers are in the shortest round-trip
// form and a non-finite number is null. Laid out with two spaces per level; an array declared
// flat (plain values only) stays on one line.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace dirov::cli {

class JsonWriter {
  public:
    // compact: everything on one line, no spaces (one record per line).
    explicit JsonWriter(std::ostream& out, bool compact = false);
    ~JsonWriter();  // flushes what is buffered
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject();
    void endObject();
    // flat: the elements are plain values, written on one line.
    void beginArray(bool flat);
    void endArray();
    // The key of the next value inside an object.
    JsonWriter& key(std::string_view name);

    void null();
    void number(double value);
    void number(float value);  // shortest form of the 32-bit value ("0.3", not "0.30000001")
    void integer(long long value);
    void string(std::string_view value);
    void boolean(bool value);
    void numbers(const std::vector<double>& values);

    // Writes the buffer to the stream (done by itself every few tens of kilobytes).
    void flush();

  private:
    struct Level {
        bool object = false;
        bool flat = false;
        int count = 0;
    };
    void beforeValue();
    void newline(std::size_t depth);
    std::ostream& m_out;
    std::string m_buf;
    std::vector<Level> m_levels;
    bool m_compact = false;
};

std::string JsonQuote(std::string_view text);

}  // namespace dirov::cli
