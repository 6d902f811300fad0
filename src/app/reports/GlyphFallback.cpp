/*
 * Swaps a mark for its plain form only when a search through the installed font families finds
 * none that draws it.
 */
#include "app/reports/GlyphFallback.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

#include <map>

namespace qv {

namespace {

bool anyFontDraws(char32_t mark) {
    // The search through all families is slow, so each mark's answer is kept for the rest of the
    // run; fonts added later go unnoticed.
    static std::map<char32_t, bool> known;
    const auto found = known.find(mark);
    if (found != known.end()) return found->second;
    bool drawn = false;
    for (const QString& family : QFontDatabase::families()) {
        if (QRawFont::fromFont(QFont(family)).supportsCharacter(mark)) {
            drawn = true;
            break;
        }
    }
    known[mark] = drawn;
    return drawn;
}

}  // namespace

QString GlyphFallback::drawable(const QString& text) {
    static const std::pair<char32_t, char32_t> kMarks[] = {{U'\u2705', U'\u2714'}, {U'\u274C', U'\u2718'}};
    QString shown = text;
    for (const auto& [mark, plain] : kMarks) {
        const QString markText = QString::fromUcs4(&mark, 1);
        // The text is checked first, so texts without marks never start the font search.
        if (shown.contains(markText) && !anyFontDraws(mark)) shown.replace(markText, QString::fromUcs4(&plain, 1));
    }
    return shown;
}

}  // namespace qv
