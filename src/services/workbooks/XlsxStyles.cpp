/*
 * Reduces the styles part to one entry per cell format, telling whether a number in that format is
 * plain, a date or a time of day. read() gathers the custom format codes and classifies each cell
 * format through kindOfFormat; kindOf then only looks up the cell's style index.
 */
#include "services/workbooks/XlsxStyles.h"

#include "services/workbooks/XmlPartStream.h"

#include <cctype>
#include <map>

namespace qv {

namespace {

// The format code without its quoted texts, escaped characters and bracketed parts (colours,
// locales), lower-cased: what is left are the placeholders.
std::string xlsxStylesPlaceholders(const std::string& code) {
    // Needed because literal text may hold placeholder letters: in "[Red]0.00" the "d" would
    // suggest a date, and in a format with the quoted text "Rs" the "s" would suggest a time. Both
    // leave "0.00" alone.
    std::string out;
    bool quoted = false;
    bool bracketed = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (bracketed) {
            bracketed = c != ']';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            bracketed = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is literal (or a fill/padding character)
        } else {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

int xlsxStylesInt(const QXmlStreamAttributes& attributes, const char* name, int fallback) {
    bool ok = false;
    const int value = attributes.value(QLatin1String(name)).toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

XlsxStyles::NumberKind XlsxStyles::kindOfFormat(int formatId, const std::string& formatCode) {
    if ((formatId >= 14 && formatId <= 17) || formatId == 22) return NumberKind::date;
    if ((formatId >= 18 && formatId <= 21) || (formatId >= 45 && formatId <= 47)) return NumberKind::time;
    if (formatId < 164) return NumberKind::number;
    const std::string placeholders = xlsxStylesPlaceholders(formatCode);
    const auto has = [&](char c) { return placeholders.find(c) != std::string::npos; };
    // The order matters. "yyyy-mm-dd hh:mm" also has an "h" but must count as a date, and "m"
    // means months or minutes, so it decides only when no other letter has: "h:mm" is a time,
    // "mmm" a date.
    if (has('y') || has('d')) return NumberKind::date;
    if (has('h') || has('s')) return NumberKind::time;
    if (has('m')) return NumberKind::date;  // months alone ("mmm yyyy" without the year)
    return NumberKind::number;
}

XlsxStyles::NumberKind XlsxStyles::kindOf(std::int64_t styleIndex) const {
    // Covers default-constructed styles as well, where the list is empty.
    if (styleIndex < 0 || styleIndex >= static_cast<std::int64_t>(cellFormats_.size())) return NumberKind::number;
    return cellFormats_[static_cast<std::size_t>(styleIndex)];
}

XlsxStyles XlsxStyles::read(XmlPartStream& part) {
    XlsxStyles styles;
    std::map<int, std::string> customCodes;
    bool inCellFormats = false;
    for (auto token = part.next(); token != QXmlStreamReader::EndDocument; token = part.next()) {
        const auto& xml = part.xml();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("numFmt")) {
                // An entry without a usable id is filed under -1, whose code has no effect because
                // ids below 164 are judged by number alone.
                customCodes[xlsxStylesInt(xml.attributes(), "numFmtId", -1)] =
                    xml.attributes().value(QLatin1String("formatCode")).toString().toStdString();
            } else if (name == QLatin1String("cellXfs")) {
                // Other lists also hold "xf" elements. Counting those would shift the positions,
                // which must match the style index of the cells.
                inCellFormats = true;
            } else if (name == QLatin1String("xf") && inCellFormats) {
                if (styles.cellFormats_.size() >= 65536) part.fail("it has too many cell formats");
                const int id = xlsxStylesInt(xml.attributes(), "numFmtId", 0);
                // The codes must have been read by now, which holds because the format places the
                // number formats ahead of the cell formats.
                const auto code = customCodes.find(id);
                styles.cellFormats_.push_back(kindOfFormat(id, code == customCodes.end() ? "" : code->second));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            inCellFormats = false;
        }
    }
    return styles;
}

}  // namespace qv
