#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Writes JSON text straight into a string, laid out exactly as Json::dump(2) lays out the same
// document (two-space indent, one member or element per line, `"name": value`, empty containers
// as {} and []). A large file is then never held as a tree of values as well as its text.
// The caller opens and closes containers in order and names every object member before its value.
class JsonTextWriter {
public:
    explicit JsonTextWriter(std::string& out) : out_(out) {}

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
    class Piece;

    std::string& out_;
    // Per open container: whether anything has been written in it yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;

    void separate(Piece& piece);
    void lineBreak(Piece& piece, bool comma);
    void open(char bracket);
    void close(char bracket);
};

}  // namespace qv
