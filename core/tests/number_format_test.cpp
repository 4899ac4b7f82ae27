#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(NumberFormat, StrictParseRejectsPartialItems) {
    double v = 7;
    for (const char* bad : {"", " ", "1.2.3", "12abc", "nan", "inf", "1e999"})
        EXPECT_FALSE(parseStrict(bad, v)) << bad;
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(parseStrict(" .5 ", v));
    EXPECT_EQ(v, 0.5);
}
