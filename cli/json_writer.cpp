#include "cli/json_writer.h"

#include <cmath>
#include <cstdio>

#include "core/error.h"
#include "core/number_format.h"

namespace dirov::cli {

Json Json::null() { return Json{}; }

Json Json::number(double value) {
    Json j;
    if (std::isfinite(value)) j.m_scalar = core::formatRoundTrip(value);
    return j;
}

Json Json::number(float value) {
    Json j;
    if (std::isfinite(value)) j.m_scalar = core::formatRoundTrip(value);
    return j;
}

Json Json::integer(long long value) {
    Json j;
    j.m_scalar = std::to_string(value);
    return j;
}

Json Json::string(const std::string& value) {
    Json j;
    j.m_scalar = JsonQuote(value);
    return j;
}

Json Json::boolean(bool value) {
    Json j;
    j.m_scalar = value ? "true" : "false";
    return j;
}

Json Json::array() {
    Json j;
    j.m_kind = Kind::Array;
    return j;
}

Json Json::object() {
    Json j;
    j.m_kind = Kind::Object;
    return j;
}

Json Json::numbers(const std::vector<double>& values) {
    Json j = array();
    for (double v : values) j.push(number(v));
    return j;
}

Json& Json::set(const std::string& key, Json value) {
    if (m_kind != Kind::Object) throw Error("JSON: a member can only be added to an object");
    for (auto& member : m_members)
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    m_members.emplace_back(key, std::move(value));
    return *this;
}

Json& Json::push(Json value) {
    if (m_kind != Kind::Array) throw Error("JSON: an element can only be added to an array");
    m_elements.push_back(std::move(value));
    return *this;
}

const Json* Json::find(const std::string& key) const {
    for (const auto& member : m_members)
        if (member.first == key) return &member.second;
    return nullptr;
}

std::string JsonQuote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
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
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void Json::write(std::string& out, int depth) const {
    const std::string pad(static_cast<std::size_t>(2 * (depth + 1)), ' ');
    const std::string closePad(static_cast<std::size_t>(2 * depth), ' ');
    switch (m_kind) {
        case Kind::Scalar:
            out += m_scalar;
            return;
        case Kind::Array: {
            bool flat = true;
            for (const Json& e : m_elements)
                if (e.m_kind != Kind::Scalar) flat = false;
            out += "[";
            for (std::size_t k = 0; k < m_elements.size(); ++k) {
                if (k) out += flat ? ", " : ",";
                if (!flat) out += "\n" + pad;
                m_elements[k].write(out, depth + 1);
            }
            if (!flat && !m_elements.empty()) out += "\n" + closePad;
            out += "]";
            return;
        }
        case Kind::Object:
            out += "{";
            for (std::size_t k = 0; k < m_members.size(); ++k) {
                out += (k ? ",\n" : "\n") + pad + JsonQuote(m_members[k].first) + ": ";
                m_members[k].second.write(out, depth + 1);
            }
            if (!m_members.empty()) out += "\n" + closePad;
            out += "}";
            return;
    }
}

std::string Json::dump() const {
    std::string out;
    write(out, 0);
    return out;
}

}  // namespace dirov::cli
