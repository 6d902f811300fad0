/*
 * Seals a secret into base64 text and opens it again, using a key kept in a file. protect and
 * unprotect both hold the mutex for the whole call and get the key through loadKey, which caches
 * it in key_ after the first good read. Only protect makes a new key when none can be loaded. A
 * secret that cannot be sealed ends in an AppError, while sealed text that does not fit the key or
 * was altered gives nothing back.
 */
#include "services/settings/FileKeySecretProtector.h"

#include "base/AppError.h"
#include "base/Uuid.h"

#include <QStandardPaths>
#include <QString>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace qv {

namespace fs = std::filesystem;

namespace {

// Twelve bytes is the default nonce length of GCM in OpenSSL, so no call has to set it; another
// value here would need one.
constexpr int nonceSize = 12;
constexpr int tagSize = 16;
using Bytes = std::vector<unsigned char>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The unique_ptr frees the context on every way out of the caller, exceptions included.
CipherCtx newCtx() {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw AppError("Could not protect the access token");
    return ctx;
}

// Base64 takes four characters for each started group of three bytes, so 48 bytes need 64
// characters.
std::string toBase64(const Bytes& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock also writes a NUL after the text. It lands on the string's own terminator,
    // so the buffer needs no extra room.
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<Bytes> fromBase64(const std::string& text) {
    // This also guarantees at least four characters, which the looks at the last two below depend
    // on.
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    Bytes out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t size = static_cast<size_t>(n);
    // For example, 29 bytes are encoded as 40 characters ending in one "="; decoding counts 30,
    // and one is taken off. Two "=" take off two.
    if (text.back() == '=') --size;
    if (text[text.size() - 2] == '=') --size;
    out.resize(size);
    return out;
}

// write may accept only part of the data, so the loop moves on by what was taken until nothing is
// left. A call interrupted by a signal is simply repeated.
void writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw AppError("Could not write the token key file");
        data += n;
        size -= static_cast<size_t>(n);
    }
}

}  // namespace

FileKeySecretProtector::FileKeySecretProtector(fs::path keyFile) : keyFile_(std::move(keyFile)) {}

// OPENSSL_cleanse is used because a plain memset on memory about to be released may be optimised
// away.
FileKeySecretProtector::~FileKeySecretProtector() {
    OPENSSL_cleanse(key_.data(), key_.size());
}

fs::path FileKeySecretProtector::defaultFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return fs::path(folder.toStdString()) / "token.key";
}

// Once a key is loaded the file is not read again, so this object keeps its key even if the file
// changes later. A missing file and one of the wrong length give the same false, which makes
// protect create a key and unprotect return nothing.
bool FileKeySecretProtector::loadKey() {
    if (haveKey_) return true;
    std::ifstream in(keyFile_, std::ios::binary);
    if (!in) return false;
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A damaged key unseals nothing; the next seal replaces it.
    if (bytes.size() != key_.size()) return false;
    std::copy(bytes.begin(), bytes.end(), key_.begin());
    haveKey_ = true;
    return true;
}

// Writes a random key to a temporary file and renames it onto keyFile_. Text sealed under an
// earlier key can no longer be opened once that key is replaced.
void FileKeySecretProtector::createKey() {
    Key key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw AppError("Could not protect the access token");
    // open creates the file but not its folders, so these have to exist first.
    fs::create_directories(keyFile_.parent_path());

    // Written in full under a private name first, so no reader ever sees half a key.
    const fs::path temp = keyFile_.string() + "." + Uuid::randomV4() + ".tmp";
    // O_EXCL refuses a name that already exists, and the mode applies from the moment of creation,
    // so the key is at no time readable by other users.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw AppError("Could not write the token key file");
    try {
        writeAll(fd, key.data(), key.size());
        // The bytes are forced to disk before the rename, so that the final name does not come to
        // stand for content a crash could still lose.
        if (::fsync(fd) != 0) throw AppError("Could not write the token key file");
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        OPENSSL_cleanse(key.data(), key.size());
        throw;
    }
    ::close(fd);
    ::rename(temp.c_str(), keyFile_.c_str());
    ::unlink(temp.c_str());
    OPENSSL_cleanse(key.data(), key.size());
    // key_ is filled only by reading the file back. A rename that left no usable key under the
    // final name therefore ends in this error instead of sealing with a key nobody can load again.
    if (!loadKey()) throw AppError("Could not write the token key file");
}

std::string FileKeySecretProtector::protect(const std::string& secret) {
    std::lock_guard lock(mutex_);
    if (!loadKey()) createKey();

    // GCM does not pad, so the cipher text is as long as the secret: 20 bytes give 12 + 20 + 16 =
    // 48.
    Bytes out(nonceSize + secret.size() + tagSize);
    // The nonce goes straight into the front of the output. Repeating one under the same key would
    // break both the secrecy and the tamper check of GCM.
    if (RAND_bytes(out.data(), nonceSize) != 1) throw AppError("Could not protect the access token");
    CipherCtx ctx = newCtx();
    int len = 0;
    int finalLen = 0;
    // The order is fixed: the tag can be fetched only after the final step, and && stops at the
    // first call that fails.
    const bool ok =
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), out.data()) == 1 &&
        EVP_EncryptUpdate(ctx.get(), out.data() + nonceSize, &len,
                          reinterpret_cast<const unsigned char*>(secret.data()),
                          static_cast<int>(secret.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), out.data() + nonceSize + len, &finalLen) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize,
                            out.data() + nonceSize + secret.size()) == 1;
    if (!ok) throw AppError("Could not protect the access token");
    return toBase64(out);
}

std::optional<std::string> FileKeySecretProtector::unprotect(const std::string& sealed) {
    std::lock_guard lock(mutex_);
    if (!loadKey()) return std::nullopt;
    auto bytes = fromBase64(sealed);
    // Exactly 28 bytes is accepted: that is an empty secret, with only nonce and tag.
    if (!bytes || bytes->size() < static_cast<size_t>(nonceSize + tagSize)) return std::nullopt;

    const size_t textSize = bytes->size() - nonceSize - tagSize;
    unsigned char* nonce = bytes->data();
    unsigned char* cipher = nonce + nonceSize;
    unsigned char* tag = cipher + textSize;
    std::string plain(textSize, '\0');
    CipherCtx ctx = newCtx();
    int len = 0;
    int finalLen = 0;
    const bool ok =
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, cipher,
                          static_cast<int>(textSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag) == 1 &&
        // Fails when the tag does not match: altered text never comes back as a token.
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len,
                            &finalLen) == 1;
    // The update step writes its text before the tag has been checked, so on failure the
    // unverified text is wiped.
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

}  // namespace qv
