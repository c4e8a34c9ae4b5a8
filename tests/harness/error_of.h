#pragma once
// The classic error number a call fails with, or 0 when it does not fail.

#include "platform/core/error.h"

#include <utility>

namespace harness {

template <typename F> int errorOf(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const platform::PlatformError& e) {
        return e.number();
    }
    return 0;
}

} // namespace harness
