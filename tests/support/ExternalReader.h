#pragma once

#include "support/EveryCheckRuns.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace qv::test {

// The other programs that read our files back as a person's tools would: poppler's pdftotext and
// pdftoppm, zbarimg, and Python 3 with openpyxl. A developer's machine may lack one, and the checks
// that need it are then left out with a word. CI (the environment sets CI) must run every check:
// there a missing reader fails the test that asked for it, so a green run never hides checks that
// did not run.
class ExternalReader {
public:
    static constexpr const char* kPython = "/usr/bin/python3";

    // Whether `program` is on the PATH.
    static bool hasProgram(const std::string& program) {
        return present(program, [&] { return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty(); });
    }

    // Whether Python 3 runs and imports `module`.
    static bool hasPythonModule(const std::string& module) {
        return present(std::string(kPython) + " with " + module, [&] {
            QProcess probe;
            probe.start(kPython, {"-c", QString::fromStdString("import " + module)});
            return probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        });
    }

private:
    // Asked once per reader and run; a missing reader fails the calling test where CI requires it.
    static bool present(const std::string& reader, const std::function<bool()>& probe) {
        static std::map<std::string, bool> known;
        auto found = known.find(reader);
        if (found == known.end()) found = known.emplace(reader, probe()).first;
        if (!found->second && everyCheckMustRun()) {
            ADD_FAILURE() << reader << " is missing: CI runs every check that reads our files back";
        }
        return found->second;
    }
};

}  // namespace qv::test

// Leaves the rest of a test out when a reader it needs is missing (a failure under CI).
#define QV_REQUIRE_READER(present, reader) \
    if (!(present)) GTEST_SKIP() << reader << " is not installed; check skipped"
