#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/ExternalReader.h"

#include <algorithm>
#include <sstream>
#include <vector>
#include <string>

namespace qv::test {

// Fonts and QPdfWriter need a GUI application object; one for the whole process, never destroyed
// (Qt's own statics may be gone at exit).
inline void ensurePdfTestApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "pdf_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

inline bool hasTool(const char* tool) { return ExternalReader::hasProgram(tool); }

// Runs a poppler or zbar tool on files of one temporary folder and returns what it printed.
class PdfProbe {
public:
    explicit PdfProbe(const QByteArray& pdf) {
        QFile file(path("doc.pdf"));
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // The text of every page, in reading order with the layout kept (columns stay on their line).
    std::string text() const { return run("pdftotext", {"-layout", path("doc.pdf"), "-"}); }
    // The text of every page in reading order, each block of text whole (a wrapped paragraph
    // reads as one).
    std::string readingText() const { return run("pdftotext", {path("doc.pdf"), "-"}); }
    // The text of one page (1-based).
    std::string pageText(int page) const {
        return run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), path("doc.pdf"), "-"});
    }
    int pageCount() const {
        const std::string info = run("pdfinfo", {path("doc.pdf")});
        const auto at = info.find("Pages:");
        return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
    }
    std::string fonts() const { return run("pdffonts", {path("doc.pdf")}); }
    // The first page as a PNG at `dpi`; returns its path.
    QString firstPagePng(int dpi) const {
        run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", path("doc.pdf"),
                         path("page")});
        return path("page.png");
    }
    // The text of every QR code zbar finds on the first page.
    std::vector<std::string> qrCodes() const {
        std::vector<std::string> codes;
        std::istringstream lines(run("zbarimg", {"--quiet", "--raw", firstPagePng(200)}));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) codes.push_back(line);
        }
        return codes;
    }
    // True when every font of the file is embedded and is the document face.
    bool onlyEmbeddedNotoSans() const {
        std::istringstream lines(fonts());
        int seen = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0 || line.empty()) continue;
            ++seen;
            if (line.rfind("NotoSans", 0) != 0 && line.find("+NotoSans") == std::string::npos) return false;
            if (line.find(" yes ") == std::string::npos) return false;
        }
        return seen > 0;
    }

    static std::string run(const QString& tool, const QStringList& args) {
        QProcess process;
        process.start(tool, args);
        process.waitForFinished(30000);
        return process.readAllStandardOutput().toStdString();
    }

private:
    QTemporaryDir dir_;
};

inline int countOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

// Saves the first page as QV_SCREENSHOT_DIR/<name>.png when that folder is set.
inline void screenshotFirstPage(const QByteArray& pdf, const std::string& name) {
    const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
    if (dir.isEmpty() || !hasTool("pdftoppm")) return;
    QDir().mkpath(QString::fromUtf8(dir));
    PdfProbe probe(pdf);
    const QString png = probe.firstPagePng(110);
    const QString target = QDir(QString::fromUtf8(dir)).filePath(QString::fromStdString(name) + ".png");
    QFile::remove(target);
    QFile::copy(png, target);
}

// Saves the document itself as QV_SCREENSHOT_DIR/<name>.pdf when that folder is set.
inline void keepPdf(const QByteArray& pdf, const std::string& name) {
    const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromUtf8(dir));
    QFile file(QDir(QString::fromUtf8(dir)).filePath(QString::fromStdString(name) + ".pdf"));
    if (file.open(QIODevice::WriteOnly)) file.write(pdf);
}

#define QV_REQUIRE_TOOL(tool) QV_REQUIRE_READER(::qv::test::hasTool(tool), tool)

}  // namespace qv::test
