#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace qv::test {

// Whether every check must run here: CI sets CI, and there a check that cannot run fails rather
// than being left out, so that a green run never hides a check that did not run.
inline bool everyCheckMustRun() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

}  // namespace qv::test

// Leaves the rest of a test out with `why` where this machine cannot run it; under CI it fails.
#define QV_SKIP_OUTSIDE_CI(why)                         \
    if (::qv::test::everyCheckMustRun()) {              \
        FAIL() << why << " (CI runs every check)";      \
    } else                                              \
        GTEST_SKIP() << why
