/*
 * Collects the texts of the shared string part in file order in a single pass, so that a cell's
 * index is a position in the returned vector.
 */
#include "services/workbooks/XlsxSharedStrings.h"

#include "services/workbooks/XmlPartStream.h"

namespace qv {

std::vector<std::string> XlsxSharedStrings::read(XmlPartStream& part, std::int64_t maxStrings) {
    std::vector<std::string> strings;
    QString text;
    bool inEntry = false;
    bool inText = false;
    int phoneticDepth = 0;
    for (auto token = part.next(); token != QXmlStreamReader::EndDocument; token = part.next()) {
        const auto& xml = part.xml();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("si")) {
                // Checked before the entry is taken: with a limit of 2 the third entry fails.
                if (static_cast<std::int64_t>(strings.size()) >= maxStrings) {
                    part.fail("it has more than " + std::to_string(maxStrings) + " texts");
                }
                inEntry = true;
                text.clear();
            } else if (name == QLatin1String("rPh")) {
                ++phoneticDepth;
            } else if (name == QLatin1String("t")) {
                // Text counts only inside an entry and outside phonetic hints, which use the same
                // element name.
                inText = inEntry && phoneticDepth == 0;
            }
        } else if (token == QXmlStreamReader::Characters) {
            // Appended, since one text may arrive in several tokens and an entry may have several
            // runs.
            if (inText) text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            const auto name = xml.name();
            if (name == QLatin1String("t")) {
                inText = false;
            } else if (name == QLatin1String("rPh")) {
                --phoneticDepth;
            } else if (name == QLatin1String("si") && inEntry) {
                // Empty entries are stored too; skipping one would shift the index of those after
                // it.
                strings.push_back(text.toStdString());
                inEntry = false;
            }
        }
    }
    return strings;
}

}  // namespace qv
