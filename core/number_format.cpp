#include "core/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace dirov::core {

namespace {

std::string applyLocale(std::string_view plain, const NumberLocale& locale, bool group) {
    // plain is [-]digits[.digits] or an exponent form
    std::string out;
    std::size_t pos = 0;
    bool negative = false;
    if (!plain.empty() && plain[0] == '-') {
        negative = true;
        pos = 1;
    }
    std::size_t intEnd = pos;
    while (intEnd < plain.size() && plain[intEnd] >= '0' && plain[intEnd] <= '9') ++intEnd;
    std::string_view intPart = plain.substr(pos, intEnd - pos);
    if (negative) out += locale.minusSign;
    if (group && !locale.groupSeparator.empty() && intPart.size() > 3) {
        std::size_t first = intPart.size() % 3;
        if (first == 0) first = 3;
        out.append(intPart.substr(0, first));
        for (std::size_t i = first; i < intPart.size(); i += 3) {
            out += locale.groupSeparator;
            out.append(intPart.substr(i, 3));
        }
    } else {
        out.append(intPart);
    }
    for (std::size_t i = intEnd; i < plain.size(); ++i) {
        char c = plain[i];
        if (c == '.')
            out += locale.decimalPoint;
        else if (c == '-')
            out += locale.minusSign;
        else
            out += c;
    }
    return out;
}

// from_chars reports a value too large for a double and one too small alike. plain is
// [-]digits[.digits][e[+-]digits] with a non-zero digit; the decimal exponent of that leading
// digit tells the two apart.
bool tooLarge(const std::string& plain) {
    const std::size_t e = std::min(plain.find('e'), plain.size());
    const std::size_t point = std::min(plain.find('.'), e);
    const std::size_t lead = plain.find_first_of("123456789");
    long long exponent = lead < point ? static_cast<long long>(point - lead) - 1
                                      : -static_cast<long long>(lead - point);
    long long written = 0;
    std::size_t i = e + 1;
    const bool negative = i < plain.size() && plain[i] == '-';
    if (i < plain.size() && (plain[i] == '-' || plain[i] == '+')) ++i;
    for (; i < plain.size(); ++i) written = std::min(written * 10 + (plain[i] - '0'), 1'000'000LL);
    exponent += negative ? -written : written;
    return exponent >= 0;
}

bool allZeroDigits(const std::string& s) {
    for (char c : s)
        if (c >= '1' && c <= '9') return false;
    return true;
}

}  // namespace

std::string formatFixed(double value, int decimals, const NumberLocale& locale) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
    if (decimals < 0) decimals = 0;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string plain(buf);
    if (plain[0] == '-' && allZeroDigits(plain)) plain.erase(0, 1);
    return applyLocale(plain, locale, true);
}

namespace {

// The shortest text that reads back as value in its own type.
template <typename Real>
std::string roundTripText(Real value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
    if (value == 0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, res.ptr);
    // to_chars writes "1e-05"; our files and the free-field reader use "1E-05".
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

}  // namespace

std::string formatRoundTrip(double value) { return roundTripText(value); }

std::string formatRoundTrip(float value) { return roundTripText(value); }

std::string localizeNumberText(std::string_view plain, const NumberLocale& locale) {
    return applyLocale(plain, locale, false);
}

std::string formatShortest(double value, const NumberLocale& locale) {
    return localizeNumberText(formatRoundTrip(value), locale);
}

double parseLenient(std::string_view text, const NumberLocale& locale) {
    std::string s(text);
    // Translate the locale's own marks to the plain form first.
    auto replaceAll = [&s](const std::string& from, const std::string& to) {
        if (from.empty() || from == to) return;
        for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
            s.replace(p, from.size(), to);
    };
    replaceAll(locale.minusSign, "-");
    if (locale.decimalPoint != "." && s.find(locale.decimalPoint) != std::string::npos) {
        if (!locale.groupSeparator.empty()) replaceAll(locale.groupSeparator, "");
        replaceAll(locale.decimalPoint, ".");
    } else if (!locale.groupSeparator.empty() && locale.groupSeparator != ".") {
        replaceAll(locale.groupSeparator, "");
    }
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits) return 0.0;
    std::size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            s[i] = 'e';
            end = j;
        }
    }
    std::string number = s.substr(start, end - start);
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    double value = 0;
    auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        const double magnitude =
            tooLarge(number) ? HUGE_VAL : 0.0;  // an underflow reads as 0, as strtod has it
        return number[0] == '-' ? -magnitude : magnitude;
    }
    if (res.ec != std::errc()) return 0.0;
    return value;
}

bool parseStrict(std::string_view text, double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return false;
    std::string_view s = text.substr(b, e - b);
    if (s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    std::string withE;  // only an old "D" exponent needs a copy
    if (s.find_first_of("dD") != std::string_view::npos) {
        withE.assign(s);
        for (char& c : withE)
            if (c == 'D' || c == 'd') c = 'E';
        s = withE;
    }
    double v = 0;
    if (parseNumberPrefix(s.data(), s.data() + s.size(), v) != s.data() + s.size()) return false;
    value = v;
    return true;
}

const char* parseNumberPrefix(const char* first, const char* last, double& value) {
    // Whole numbers of up to 15 digits (fringe indices, counts) are exact doubles: read them
    // here and leave everything else to std::from_chars, which checks the length of a long
    // number faster than a second pass of ours would.
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    const char* const digits = p;
    std::uint64_t whole = 0;
    for (; p != last && static_cast<unsigned>(*p - '0') < 10 && p - digits < 15; ++p)
        whole = whole * 10 + static_cast<unsigned>(*p - '0');
    const bool plain = p != digits && !(p != last && ((static_cast<unsigned>(*p - '0') < 10) ||
                                                      *p == '.' || *p == 'e' || *p == 'E'));
    if (plain) {
        const double magnitude = static_cast<double>(whole);
        value = negative ? -magnitude : magnitude;
        return p;
    }
    double v = 0;
    const std::from_chars_result res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || !std::isfinite(v)) return nullptr;
    value = v;
    return res.ptr;
}

}  // namespace dirov::core
