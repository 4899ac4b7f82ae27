#include "core/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

bool isDigit(char c) { return static_cast<unsigned>(c - '0') < 10; }

constexpr std::uint64_t kWholePowers[] = {1,      10,      100,      1000,     10000,
                                          100000, 1000000, 10000000, 100000000};

// The value of the count (1 to 8) digits at p, 8 bytes readable: the digits shifted to the
// top with zeros in front of them, then combined in pairs, fours and eights. A borrow from a
// byte after the digits only moves upwards, out of the shift.
std::uint64_t digitsValue(const char* p, int count) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    v = (v - 0x3030303030303030) << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    return (((v & 0x000000FF000000FF) * 0x000F424000000064) +
            (((v >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >>
           32;
}

// The run of up to 8 digits at p (8 bytes readable): its length, and its value in out. The
// lowest byte that is not a digit is flagged exactly (a carry or borrow only moves upwards).
int digitRun8(const char* p, std::uint64_t& out) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    const std::uint64_t notDigit =
        ((v + 0x4646464646464646) | (v - 0x3030303030303030)) & 0x8080808080808080;
    const int count = notDigit ? std::countr_zero(notDigit) >> 3 : 8;
    if (count > 0) out = digitsValue(p, count);
    return count;
}

int digitRun(const char* p, const char* last, std::uint64_t& out) {
    if constexpr (std::endian::native == std::endian::little)
        if (last - p >= 8) return digitRun8(p, out);
    int count = 0;
    out = 0;
    for (; count < 8 && p + count != last && isDigit(p[count]); ++count)
        out = out * 10 + static_cast<unsigned>(p[count] - '0');
    return count;
}

// The digits of a plain decimal ([digits][.digits], at most 19 digits in all) read into whole
// and the count after the point; the end of the number, or nullptr for any other form.
const char* plainDigits(const char* p, const char* last, std::uint64_t& whole, int& decimals) {
#if defined(__SSE2__)
    if (last - p >= 32) {
        // The usual case: the extent of the number comes from one mask of 32 bytes, so the
        // next item's place is known before this one's value is worked out.
        auto digitBits = [](const char* at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)),
                                                _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(digit)));
        };
        const std::uint64_t stops = ~(digitBits(p) | digitBits(p + 16) << 16);
        const int wholeDigits = std::countr_zero(stops);
        const bool point = wholeDigits <= 8 && p[wholeDigits] == '.';
        decimals = point ? std::countr_zero(stops >> (wholeDigits + 1)) : 0;
        if (wholeDigits <= 8 && decimals <= 16) {  // longer forms: the general loop below
            if (wholeDigits + decimals > 19 || wholeDigits + decimals == 0) return nullptr;
            whole = wholeDigits > 0 ? digitsValue(p, wholeDigits) : 0;
            const char* fraction = p + wholeDigits + 1;
            if (decimals > 8) {
                whole = whole * kWholePowers[8] + digitsValue(fraction, 8);
                whole =
                    whole * kWholePowers[decimals - 8] + digitsValue(fraction + 8, decimals - 8);
            } else if (decimals > 0) {
                whole = whole * kWholePowers[decimals] + digitsValue(fraction, decimals);
            }
            return fraction - (point ? 0 : 1) + decimals;
        }
    }
#endif
    whole = 0;
    decimals = 0;
    int digits = 0;
    // Adds the run of digits at p to whole; false beyond 19 digits, which may not fit.
    auto readRun = [&](int& counted) {
        for (;;) {
            std::uint64_t chunk = 0;
            const int count = digitRun(p, last, chunk);
            digits += count;
            counted += count;
            if (digits > 19) return false;
            whole = whole * kWholePowers[count] + chunk;
            p += count;
            if (count < 8) return true;
        }
    };
    int wholeDigits = 0;
    if (!readRun(wholeDigits)) return nullptr;
    if (p != last && *p == '.') {
        ++p;
        if (!readRun(decimals)) return nullptr;
    }
    return digits > 0 ? p : nullptr;
}

}  // namespace

const char* parseNumberPrefix(const char* first, const char* last, double& value) {
    // Plain decimals of up to 19 digits, which is all our files write, are read here; an
    // exponent or anything longer goes to std::from_chars. Both round the written value once,
    // to nearest, so they agree to the last bit.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static constexpr long double kLongPowers[] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L,
        1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L};
    const bool negative = first != last && *first == '-';
    std::uint64_t whole = 0;
    int decimals = 0;
    const char* p = plainDigits(first + (negative ? 1 : 0), last, whole, decimals);
    const bool plain = p && decimals <= 22 && !(p != last && (*p == '.' || *p == 'e' || *p == 'E'));
    constexpr std::uint64_t kExact = std::uint64_t{1} << 53;
    if (plain && decimals == 0 && whole <= kExact) {
        const double magnitude = static_cast<double>(whole);  // exact
        value = negative ? -magnitude : magnitude;
        return p;
    }
    if (plain) {
        if constexpr (std::numeric_limits<long double>::digits == 64 &&
                      std::endian::native == std::endian::little) {
            // Both operands are exact. The quotient is rounded to 64 bits, then to 53: the
            // same double as rounding once, unless the first rounding landed exactly on the
            // midpoint between two doubles. (One path for all: no guess at the digit count.)
            const long double q = static_cast<long double>(whole) / kLongPowers[decimals];
            std::uint64_t significand = 0;
            std::memcpy(&significand, &q, sizeof significand);
            if ((significand & 0x7FF) != 0x400) {
                const double magnitude = static_cast<double>(q);
                value = negative ? -magnitude : magnitude;
                return p;
            }
        } else if (whole <= kExact) {
            // Both operands are exact doubles: the one division rounds.
            const double magnitude = static_cast<double>(whole) / kPowers[decimals];
            value = negative ? -magnitude : magnitude;
            return p;
        }
    }
    double v = 0;
    const std::from_chars_result res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || !std::isfinite(v)) return nullptr;
    value = v;
    return res.ptr;
}

}  // namespace dirov::core
