// The one main() of every test executable. Dates in the books are Indian local dates, so each
// test binary pins the zone itself: the tests then pass the same way from ctest, from a shell
// with another TZ, or from a debugger.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
    // Widget tests never need a display; a platform chosen by whoever runs them is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A server that refuses a body and closes while a test client is still sending it is an
    // answer to check, not the end of the run: the write fails instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
