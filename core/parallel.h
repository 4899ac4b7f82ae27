#pragma once
// Two independent pieces of work on the two cores a desktop has at least. Only for work whose
// results do not depend on how it is split: every sum keeps its own order, so the bits are the
// same as on one thread.
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace dirov::core {

// True where a second thread can run beside this one.
inline bool SecondCoreAvailable() { return std::thread::hardware_concurrency() > 1; }

// Runs `second` on another thread while `first` runs on this one, and returns when both are
// done. An exception from either is rethrown here, `first`'s before `second`'s. Where there
// is one core, or no thread can be started, they run one after the other.
template <class First, class Second>
void RunTogether(First&& first, Second&& second) {
    if (!SecondCoreAvailable()) {
        first();
        second();
        return;
    }
    std::exception_ptr secondError;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                second();
            } catch (...) {
                secondError = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        first();
        second();
        return;
    }
    std::exception_ptr firstError;
    try {
        first();
    } catch (...) {
        firstError = std::current_exception();
    }
    worker.join();
    if (firstError) std::rethrow_exception(firstError);
    if (secondError) std::rethrow_exception(secondError);
}

}  // namespace dirov::core
