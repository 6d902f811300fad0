#pragma once

#include <QByteArray>

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace qv::test {

// A workbook put together part by part, the way other programs write them, so the reader can be
// tried on what libxlsxwriter never writes (shared strings with runs, styles, formulas ...).
struct HandMadeXlsx {
    std::string sheetData;      // the inside of <sheetData>
    std::string sharedStrings;  // the inside of <sst>; no part when empty
    std::string styles;         // the inside of <styleSheet>; no part when empty
    std::string sheets = R"(<sheet name="First" sheetId="1" r:id="rId1"/>)";

    static std::string worksheet(const std::string& data) {
        return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
               R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
               "<sheetData>" + data + "</sheetData></worksheet>";
    }

    std::vector<std::pair<std::string, std::string>> parts() const {
        const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
        const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        std::string workbookRels =
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type=")" + rel + R"(/worksheet" Target="worksheets/sheet1.xml"/>)";
        if (!sharedStrings.empty()) {
            workbookRels += R"(<Relationship Id="rId2" Type=")" + rel + R"(/sharedStrings" Target="sharedStrings.xml"/>)";
        }
        if (!styles.empty()) {
            workbookRels += R"(<Relationship Id="rId3" Type=")" + rel + R"(/styles" Target="/xl/styles.xml"/>)";
        }
        workbookRels += "</Relationships>";
        std::vector<std::pair<std::string, std::string>> result = {
            {"[Content_Types].xml",
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
            {"_rels/.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type=")" + rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
            {"xl/workbook.xml", R"(<workbook xmlns=")" + main + R"(" xmlns:r=")" + rel + R"("><sheets>)" + sheets +
                                    "</sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels", workbookRels},
            {"xl/worksheets/sheet1.xml", worksheet(sheetData)},
        };
        if (!sharedStrings.empty()) {
            result.push_back({"xl/sharedStrings.xml", R"(<sst xmlns=")" + main + R"(">)" + sharedStrings + "</sst>"});
        }
        if (!styles.empty()) {
            result.push_back({"xl/styles.xml", R"(<styleSheet xmlns=")" + main + R"(">)" + styles + "</styleSheet>"});
        }
        return result;
    }

    QByteArray bytes() const { return zipOf(parts()); }

    // A zip of the given parts, made in memory; `compress` off stores them as they are, which is
    // much cheaper when thousands of zips are made.
    static QByteArray zipOf(const std::vector<std::pair<std::string, std::string>>& parts, bool compress = true) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_source_keep(buffer);
        zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
        for (const auto& [name, content] : parts) {
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (!compress) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        zip_close(archive);
        QByteArray out;
        zip_source_open(buffer);
        char chunk[8192];
        for (zip_int64_t got; (got = zip_source_read(buffer, chunk, sizeof chunk)) > 0;) out.append(chunk, got);
        zip_source_close(buffer);
        zip_source_free(buffer);
        zip_error_fini(&error);
        return out;
    }
};

// An inline-string cell.
inline std::string inlineCell(const std::string& ref, const std::string& text) {
    return R"(<c r=")" + ref + R"(" t="inlineStr"><is><t>)" + text + "</t></is></c>";
}

}  // namespace qv::test
