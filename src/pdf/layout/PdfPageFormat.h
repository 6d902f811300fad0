#pragma once

#include <QPageSize>

namespace qv {

// The paper documents are laid out on: A4, unless a caller picks another for the documents
// written on its own thread while a scope lives (the preview's page view offers Letter too).
class PdfPageFormat {
public:
    enum class Paper { A4, Letter };

    static QPageSize current();

    class Scope {
    public:
        explicit Scope(Paper paper);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Paper previous_;
    };
};

}  // namespace qv
