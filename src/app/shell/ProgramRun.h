#pragma once

namespace qv {

// The program's run once it has started: its window until a person closes it, then the end of
// what the window left running, so that the program ends at once even while a server keeps calls
// waiting.
class ProgramRun {
public:
    // Shows the main window and runs the event loop until the window closes; answers the loop's
    // exit code once the workers have ended.
    static int untilWindowCloses();

private:
    static void endWork();
};

}  // namespace qv
