/*
 * Turns text into a grid of dark and light modules with libqrencode, copying the result so that
 * the library's own buffer can be freed on return.
 */
#include "pdf/layout/QrMatrix.h"

#include "base/AppError.h"

#include <qrencode.h>

#include <memory>

namespace qv {

QrMatrix QrMatrix::encode(const std::string& text) {
    QrMatrix matrix;
    if (text.empty()) return matrix;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code) throw AppError("QR code could not be made for a text of " + std::to_string(text.size()) + " bytes");
    matrix.size_ = code->width;
    matrix.modules_.resize(std::size_t(code->width) * code->width);
    // The lowest bit of each byte tells dark from light; the other bits describe the module's role
    // and are dropped.
    for (std::size_t i = 0; i < matrix.modules_.size(); ++i) matrix.modules_[i] = code->data[i] & 1;
    return matrix;
}

}  // namespace qv
