#pragma once

#include <QString>

#include <filesystem>

namespace qv {

// The one face every document is drawn in: the application's asset
// "assets/fonts/NotoSans-Regular.ttf", embedded in each PDF so "₹" prints on any machine.
class PdfFont {
public:
    static constexpr const char* kAssetPath = "assets/fonts/NotoSans-Regular.ttf";

    // The family name of the face, read from the asset. Throws AppError when the asset is missing
    // or is not a font; the file is checked for every document, registered once per process.
    static QString load();

    // Where the asset is looked for: beside the program, then in the source tree it was built
    // from. A test may point it elsewhere; an empty path restores the search.
    static std::filesystem::path assetPath();
    static void setAssetPath(std::filesystem::path path);
};

}  // namespace qv
