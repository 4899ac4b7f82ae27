#include "core/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

using namespace dirov::core;

TEST(NumberFormat, FixedDecimalsWithGroupingAndLocale) {
    const NumberLocale en;
    const NumberLocale de{",", ".", "-"};
    const NumberLocale fr{",", "\u202f", "\u2212"};
    struct Case {
        double v;
        int d;
        const NumberLocale* loc;
        const char* text;
    };
    const Case cases[] = {
        {0.1234567, 6, &en, "0.123457"}, {1234567.891, 1, &en, "1,234,567.9"},
        {-0.0004, 3, &en, "0.000"},      {-1.5, 3, &en, "-1.500"},
        {1234.5678, 2, &de, "1.234,57"}, {-1234.5, 1, &fr, "\u22121\u202f234,5"},
        {999.9996, 3, &en, "1,000.000"}, {12.0, 0, &en, "12"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFixed(c.v, c.d, *c.loc), c.text) << c.v;
}

TEST(NumberFormat, ShortestAndRoundTripForms) {
    EXPECT_EQ(formatShortest(45, NumberLocale{}), "45");
    EXPECT_EQ(formatShortest(-135.25, NumberLocale{",", ".", "-"}), "-135,25");
    EXPECT_EQ(formatRoundTrip(1e-5), "1E-05");
    EXPECT_EQ(formatRoundTrip(0.1), "0.1");
    EXPECT_EQ(formatRoundTrip(-0.0), "0");
    // A 32-bit value is written as the float it is, not as the double it widens to.
    EXPECT_EQ(formatRoundTrip(0.3f), "0.3");
    EXPECT_EQ(formatRoundTrip(static_cast<double>(0.3f)), "0.30000001192092896");
    EXPECT_EQ(formatRoundTrip(7e-4f), "7E-04");
    EXPECT_EQ(formatRoundTrip(-0.0f), "0");
    for (double v : {0.1, 1.0 / 3, 632.8, -2.5e-300, 123456789.125}) {
        double back = 0;
        ASSERT_TRUE(parseStrict(formatRoundTrip(v), back));
        EXPECT_EQ(back, v);
    }
}

TEST(NumberFormat, LenientParseReadsBoxesAndCells) {
    struct Case {
        const char* text;
        double v;
    };
    const Case cases[] = {{"", 0},
                          {"abc", 0},
                          {"  632.8", 632.8},
                          {".5", 0.5},
                          {"-1", -1},
                          {"1E-05", 1e-5},
                          {"12abc", 12},
                          {"1,234.5", 1234.5},
                          {"-", 0},
                          {"3e", 3},
                          {"0.5D2", 50},
                          {"1E400", HUGE_VAL},
                          {"-1e999", -HUGE_VAL},
                          {"1E-400", 0},
                          {"0.001E-99999999999999999999", 0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(parseLenient(c.text), c.v) << c.text;
    // Out of range: too small is a signed 0, not infinity, wherever the digits put the exponent.
    EXPECT_TRUE(std::signbit(parseLenient("-1E-400")));
    EXPECT_EQ(parseLenient("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(parseLenient("1" + std::string(330, '0') + "E-5"), HUGE_VAL);
    // A cell written in a comma locale reads back as the value it shows; typed "." still works.
    const NumberLocale de{",", ".", "-"};
    EXPECT_DOUBLE_EQ(parseLenient(formatFixed(-1234.567891, 6, de), de), -1234.567891);
    EXPECT_DOUBLE_EQ(parseLenient("1.5", de), 1.5);
}

// The short-decimal shortcut must give std::from_chars' value to the last bit and stop where
// it stops: at the 2^53 and 1E22 limits, with many digits, signs, zeros and exponents.
TEST(NumberFormat, NumberPrefixReadsAsFromChars) {
    std::vector<std::string> texts = {
        "0", "-0", "-0.000", "007", "5.", ".5", "-.5", ".", "-", "5.e3", "1e", "1E-05", "1.5.5",
        "0x10", "9007199254740992", "9007199254740993", "-9007199254740993", "18446744073709551616",
        "1234567890123456789", "12345678901234567890", "0.1", "0.0000000000000000000001",
        "0.00000000000000000000001", "4.9e-324", "1e-400", "1e400", "inf", "nan", "1d3", "1 2",
        "123456789012345678901234567890.5",
        // rounds to 64 bits exactly onto a midpoint of doubles
        "100245.265476094115"};
    std::uint64_t state = 88172645463325252ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int k = 0; k < 20000; ++k) {
        std::string t = next() % 4 == 0 ? "-" : "";
        const int whole = static_cast<int>(next() % 8), decimals = static_cast<int>(next() % 24);
        for (int d = 0; d < whole; ++d) t += static_cast<char>('0' + next() % 10);
        if (decimals > 0 || whole == 0) t += '.';
        for (int d = 0; d < decimals; ++d) t += static_cast<char>('0' + next() % 10);
        if (next() % 8 == 0) t += ",2";
        texts.push_back(t);
    }
    // 16 to 20 digits, many of them exactly halfway between two doubles, with a decimal point
    // somewhere or none.
    for (int k = 0; k < 20000; ++k) {
        std::string t =
            std::to_string((std::uint64_t{1} << 53) + next() % (std::uint64_t{1} << 60));
        if (next() % 4 == 0) t += static_cast<char>('0' + next() % 10);
        if (next() % 2 == 0) t.insert(1 + next() % (t.size() - 1), ".");
        texts.push_back(t);
    }
    // Each text alone and followed by more of the file (other paths read whole blocks).
    const std::size_t count = texts.size();
    for (std::size_t k = 0; k < count; ++k)
        texts.push_back(texts[k] + ",12345678901234567890.25,-3.5\r\n400.1,300.2\r\n");
    for (const std::string& t : texts) {
        const char* b = t.data();
        const char* e = b + t.size();
        double expected = 0, got = 0;
        const std::from_chars_result want = std::from_chars(b, e, expected);
        const bool usable = want.ec == std::errc() && std::isfinite(expected);
        const char* end = parseNumberPrefix(b, e, got);
        ASSERT_EQ(end, usable ? want.ptr : nullptr) << t;
        if (usable) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
                << t;
        }
    }
}

TEST(NumberFormat, StrictParseRejectsPartialItems) {
    double v = 7;
    for (const char* bad : {"", " ", "1.2.3", "12abc", "nan", "inf", "1e999"})
        EXPECT_FALSE(parseStrict(bad, v)) << bad;
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(parseStrict(" .5 ", v));
    EXPECT_EQ(v, 0.5);
}
