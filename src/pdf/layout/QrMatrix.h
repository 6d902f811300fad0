#pragma once

#include <string>
#include <vector>

namespace qv {

// The modules of a QR code (true = dark), square, without the quiet zone.
class QrMatrix {
public:
    // Encoded as 8-bit data at error-correction level L, the smallest version that holds it.
    // Empty text gives an empty matrix; text too long for any version throws AppError.
    static QrMatrix encode(const std::string& text);

    int size() const { return size_; }
    bool dark(int x, int y) const { return modules_[std::size_t(y) * size_ + x]; }
    bool empty() const { return size_ == 0; }

private:
    int size_ = 0;
    std::vector<bool> modules_;
};

}  // namespace qv
