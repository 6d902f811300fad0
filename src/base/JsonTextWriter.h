#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Writes JSON text straight into a string, laid out exactly as Json::dump(2) lays out the same
// document (two-space indent, one member or element per line, `"name": value`, empty containers
// as {} and []). A large file is then never held as a tree of values as well as its text.
// The caller opens and closes containers in order and names every object member before its value.
// The text reaches the string in pieces of a few kilobytes, all of it once the outermost value
// is complete.
class JsonTextWriter {
public:
    explicit JsonTextWriter(std::string& out) : out_(out) {}
    ~JsonTextWriter() { flush(); }
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the object member whose value comes next.
    JsonTextWriter& key(std::string_view name);

    void string(std::string_view text);
    void integer(std::int64_t value);
    void real(double value);

private:
    std::string& out_;
    // Per open container: whether anything has been written in it yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
    // Text not yet in the string: a large file writes hundreds of thousands of members, and every
    // addition to the string has a cost of its own.
    char pending_[4096];
    std::size_t pendingSize_ = 0;

    // Inline, since every name, value and separator passes here.
    void put(std::string_view text) {
        if (pendingSize_ + text.size() > sizeof pending_) {
            putPastEnd(text);
            return;
        }
        std::memcpy(pending_ + pendingSize_, text.data(), text.size());
        pendingSize_ += text.size();
    }
    void put(char c) {
        if (pendingSize_ == sizeof pending_) flush();
        pending_[pendingSize_++] = c;
    }
    void putPastEnd(std::string_view text);
    void putQuoted(std::string_view text);
    void flush();
    void separate();
    void lineBreak(bool comma);
    void open(char bracket);
    void close(char bracket);
    void finishValue();
};

}  // namespace qv
