#pragma once

#include "base/Json.h"
#include "support/ExternalReader.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace qv::test {

// Another program's readers (Python's json and openpyxl) run over the files the returns write.
class PythonReader {
public:
    static constexpr const char* kPython = ExternalReader::kPython;

    static bool has(const char* module) { return ExternalReader::hasPythonModule(module); }

    // Runs the script with the arguments and parses what it prints as JSON.
    static Json run(const std::string& script, const QStringList& arguments) {
        QProcess python;
        python.start(kPython, QStringList{"-c", QString::fromStdString(script)} + arguments);
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return Json::parse(python.readAllStandardOutput().toStdString());
    }
};

}  // namespace qv::test
