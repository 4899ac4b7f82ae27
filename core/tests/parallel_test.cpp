/*
 * Checks that RunTogether runs both callables to the end and rethrows the first one's exception
 * when both throw. When a second core is available, the second callable must run on another
 * thread.
 */
#include "core/parallel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using dirov::core::RunTogether;

TEST(RunTogether, RunsBothAndRethrowsTheFirstFailure) {
    // Both run to the end even when one fails, so nothing is left half done behind the caller.
    struct Case {
        bool firstThrows, secondThrows;
        const char* expected;  // nullptr: no failure
    };
    // The last case has both callables throwing, and "first" is expected to win.
    for (const Case c : {Case{false, false, nullptr}, Case{true, false, "first"},
                         Case{false, true, "second"}, Case{true, true, "first"}}) {
        bool firstRan = false, secondRan = false;
        std::thread::id secondThread;
        try {
            RunTogether(
                [&] {
                    firstRan = true;
                    if (c.firstThrows) throw std::runtime_error("first");
                },
                [&] {
                    secondRan = true;
                    secondThread = std::this_thread::get_id();
                    if (c.secondThrows) throw std::runtime_error("second");
                });
            EXPECT_EQ(c.expected, nullptr);
        } catch (const std::runtime_error& e) {
            ASSERT_NE(c.expected, nullptr);
            EXPECT_STREQ(e.what(), c.expected);
        }
        EXPECT_TRUE(firstRan);
        EXPECT_TRUE(secondRan);
        // Without a second core, both callables may run on the calling thread, so the thread check
        // is skipped.
        if (dirov::core::SecondCoreAvailable()) {
            EXPECT_NE(secondThread, std::this_thread::get_id());
        }
    }
}
