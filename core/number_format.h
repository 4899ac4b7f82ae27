#pragma once
// The one number formatter: fixed decimals in the user's locale for screen and reports,
// the shortest round-trip form with "." for our files, and the lenient parse that reads
// a box or a table cell back (empty or non-numeric text counts as 0).
#include <string>
#include <string_view>

namespace dirov::core {

struct NumberLocale {
    std::string decimalPoint = ".";
    std::string groupSeparator = ",";  // empty: no grouping
    std::string minusSign = "-";

    static NumberLocale plain() { return NumberLocale{".", "", "-"}; }
};

// f(v, d): v with d decimals, grouped in threes, rounded from the exact binary value
// (as printf does). A negative value that rounds to zero is shown without its sign.
std::string formatFixed(double value, int decimals, const NumberLocale& locale);

// s(v): the shortest text that reads back as v, no grouping, trailing zeros dropped,
// with the locale's decimal point and minus sign.
std::string formatShortest(double value, const NumberLocale& locale);

// A plain number text ("-1.5", "2E-05") in the locale's decimal point and minus sign, no grouping.
std::string localizeNumberText(std::string_view plain, const NumberLocale& locale);

// The shortest round-trip form with "." and "-", for our text files and JSON. A 32-bit value
// gets the shortest text of the float itself ("0.3", not "0.30000001192092896").
std::string formatRoundTrip(double value);
std::string formatRoundTrip(float value);

// Reads the leading number of a text the way the program's boxes are read: leading spaces,
// sign, digits, one decimal point, an exponent; stops at the first other character; empty
// or non-numeric text gives 0. Understands the locale's own separators when present, so a
// cell written by formatFixed reads back as the value it shows.
double parseLenient(std::string_view text, const NumberLocale& locale = NumberLocale{});

// Strict parse of a whole item (files): optional spaces around, nothing else. False if bad.
bool parseStrict(std::string_view text, double& value);

// The finite number at the start of [first, last), read as std::from_chars reads it (same
// value to the last bit): the end of the number, or nullptr when there is none or it is not
// finite. No leading '+', spaces or 'D' exponent: parseStrict takes those off first.
const char* parseNumberPrefix(const char* first, const char* last, double& value);

}  // namespace dirov::core
