/*
 * Finds the first sheet of an xlsx package and turns it into rows of values. The path runs from
 * the package's root relationships to the workbook part, from the relationship id of its first
 * sheet element to the sheet part, and through the same relationships to the shared strings and
 * styles. Those two are loaded before the sheet, because its cells refer to them by index.
 * Problems leave as exceptions, so a caller gets a whole grid or none.
 */
#include "services/workbooks/XlsxReader.h"

#include "base/AppError.h"
#include "services/workbooks/XlsxSharedStrings.h"
#include "services/workbooks/XlsxSheetReader.h"
#include "services/workbooks/XlsxStyles.h"
#include "services/workbooks/XmlPartStream.h"
#include "services/workbooks/ZipPackage.h"

#include <QFile>

#include <map>
#include <vector>

namespace qv {

namespace {

// Used when the root relationships name no workbook part.
constexpr const char* kXlsxDefaultWorkbook = "xl/workbook.xml";

struct XlsxRelation {
    std::string type;  // the last segment of the relationship type ("worksheet", "styles" ...)
    // Already resolved against the source part, so it can be looked up in the package as it
    // stands.
    std::string target;
};

// "xl/worksheets/sheet1.xml" for the target "worksheets/sheet1.xml" of "xl/workbook.xml"; an
// absolute target is taken from the package root; ".." steps up.
std::string xlsxResolve(const std::string& source, const std::string& target) {
    std::string path = target;
    if (!path.empty() && path[0] == '/') {
        path = path.substr(1);
    } else {
        const auto slash = source.rfind('/');
        path = (slash == std::string::npos ? "" : source.substr(0, slash + 1)) + target;
    }
    // Rebuilds the path piece by piece: "../media/./a.xml" seen from "xl/workbook.xml" is first
    // "xl/../media/./a.xml" and ends as "media/a.xml". Empty pieces drop out, and a ".." with
    // nothing left to remove is ignored, so the result cannot climb above the root.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty source stands for the package
// itself and gives "_rels/.rels".
std::string xlsxRelsOf(const std::string& source) {
    const auto slash = source.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : source.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? source : source.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// The relationships of a part by id; none when the package has no relationship part for it.
std::map<std::string, XlsxRelation> xlsxRelations(const ZipPackage& package, const std::string& source) {
    std::map<std::string, XlsxRelation> relations;
    const std::string relsName = xlsxRelsOf(source);
    if (!package.has(relsName)) return relations;
    auto part = package.openXml(relsName);
    for (auto token = part->next(); token != QXmlStreamReader::EndDocument; token = part->next()) {
        if (token != QXmlStreamReader::StartElement || part->xml().name() != QLatin1String("Relationship")) continue;
        const auto attributes = part->xml().attributes();
        const std::string type = attributes.value(QLatin1String("Type")).toString().toStdString();
        const std::string target = attributes.value(QLatin1String("Target")).toString().toStdString();
        // An external target lies outside the package, so there is no part to open for it.
        if (attributes.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
        // A type without a slash is kept whole, since npos + 1 wraps round to 0. If an id is
        // repeated, the last one wins.
        relations[attributes.value(QLatin1String("Id")).toString().toStdString()] = {
            type.substr(type.rfind('/') + 1), xlsxResolve(source, target)};
    }
    return relations;
}

// The map is sorted by id, so of several relations of one type the one whose id sorts first as
// text is taken. An empty result means there is none.
std::string xlsxPartOfType(const std::map<std::string, XlsxRelation>& relations, const std::string& type) {
    for (const auto& [id, relation] : relations) {
        if (relation.type == type) return relation.target;
    }
    return "";
}

// The relationship id of the workbook's first sheet.
std::string xlsxFirstSheetId(XmlPartStream& workbook) {
    for (auto token = workbook.next(); token != QXmlStreamReader::EndDocument; token = workbook.next()) {
        if (token != QXmlStreamReader::StartElement || workbook.xml().name() != QLatin1String("sheet")) continue;
        // Matched by local name, because the namespace prefix before "id" is the file's own
        // choice; "sheetId" is a different name and does not match.
        for (const auto& attribute : workbook.xml().attributes()) {
            if (attribute.name() == QLatin1String("id")) return attribute.value().toString().toStdString();
        }
        workbook.fail("its first sheet has no relationship id");
    }
    throw AppError("The workbook has no sheets");
}

}  // namespace

namespace {

void xlsxCheckFileSize(std::uint64_t size, const XlsxReadLimits& limits) {
    if (size > limits.maxFileBytes) {
        throw AppError("The workbook is too large to read (more than " + std::to_string(limits.maxFileBytes >> 20) +
                       " MB)");
    }
}

}  // namespace

WorkbookRows XlsxReader::readFirstSheetOfFile(const std::string& path, const XlsxReadLimits& limits,
                                              const std::function<bool()>& stopRequested) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError("The file " + path + " cannot be opened (" + file.errorString().toStdString() + ")");
    }
    xlsxCheckFileSize(static_cast<std::uint64_t>(file.size()), limits);
    return readFirstSheet(file.readAll(), limits, stopRequested);
}

WorkbookRows XlsxReader::readFirstSheet(const QByteArray& bytes, const XlsxReadLimits& limits,
                                        const std::function<bool()>& stopRequested) {
    // Checked here as well, because callers may pass bytes that did not come through
    // readFirstSheetOfFile.
    xlsxCheckFileSize(static_cast<std::uint64_t>(bytes.size()), limits);
    const ZipPackage package(bytes, limits.maxPartBytes);
    std::string workbookName = xlsxPartOfType(xlsxRelations(package, ""), "officeDocument");
    if (workbookName.empty()) workbookName = kXlsxDefaultWorkbook;
    if (!package.has(workbookName)) throw AppError("The file is not an xlsx workbook (it has no workbook part)");

    std::string sheetId;
    {
        auto workbook = package.openXml(workbookName);
        sheetId = xlsxFirstSheetId(*workbook);
    }
    const auto relations = xlsxRelations(package, workbookName);
    const auto sheet = relations.find(sheetId);
    if (sheet == relations.end()) throw AppError("The workbook does not say where its first sheet is");

    std::vector<std::string> sharedStrings;
    // A workbook may have no shared strings; the table then stays empty, and a cell that refers to
    // it by index fails in the sheet reader.
    const std::string sharedName = xlsxPartOfType(relations, "sharedStrings");
    if (!sharedName.empty() && package.has(sharedName)) {
        sharedStrings = XlsxSharedStrings::read(*package.openXml(sharedName), limits.maxSharedStrings);
    }
    // Without a styles part the default styles make each number a plain one, so a date comes out
    // as its day count.
    XlsxStyles styles;
    const std::string stylesName = xlsxPartOfType(relations, "styles");
    if (!stylesName.empty() && package.has(stylesName)) styles = XlsxStyles::read(*package.openXml(stylesName));

    // The reader keeps references to sharedStrings and styles, so both must stay alive until
    // read() returns.
    XlsxSheetReader reader(sharedStrings, styles, limits, stopRequested);
    return reader.read(*package.openXml(sheet->second.target));
}

}  // namespace qv
