#pragma once
// A small JSON value for the command-line tool's output: objects keep their insertion order,
// numbers are written in the shortest round-trip form and a non-finite number as null.
#include <string>
#include <utility>
#include <vector>

namespace dirov::cli {

class Json {
  public:
    static Json null();
    static Json number(double value);
    static Json number(float value);  // shortest form of the 32-bit value ("0.3", not "0.30000001")
    static Json integer(long long value);
    static Json string(const std::string& value);
    static Json boolean(bool value);
    static Json array();
    static Json object();
    static Json numbers(const std::vector<double>& values);

    // Object member (kept in the order added; a repeated key replaces the earlier value).
    Json& set(const std::string& key, Json value);
    // Array element.
    Json& push(Json value);

    bool isObject() const { return m_kind == Kind::Object; }
    const Json* find(const std::string& key) const;

    // Indented with two spaces per level; arrays of plain values stay on one line.
    std::string dump() const;

  private:
    enum class Kind { Scalar, Array, Object };
    void write(std::string& out, int depth) const;
    Kind m_kind = Kind::Scalar;
    std::string m_scalar = "null";  // the literal text of a scalar
    std::vector<Json> m_elements;
    std::vector<std::pair<std::string, Json>> m_members;
};

std::string JsonQuote(const std::string& text);

}  // namespace dirov::cli
