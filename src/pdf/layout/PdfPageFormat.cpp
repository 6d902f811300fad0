#include "pdf/layout/PdfPageFormat.h"

namespace qv {

namespace {

// Documents are written on workers; each thread keeps the paper its caller picked.
thread_local PdfPageFormat::Paper pdfPaperInForce = PdfPageFormat::Paper::A4;

}  // namespace

QPageSize PdfPageFormat::current() {
    return QPageSize(pdfPaperInForce == Paper::Letter ? QPageSize::Letter : QPageSize::A4);
}

PdfPageFormat::Scope::Scope(Paper paper) : previous_(pdfPaperInForce) { pdfPaperInForce = paper; }

PdfPageFormat::Scope::~Scope() { pdfPaperInForce = previous_; }

}  // namespace qv
