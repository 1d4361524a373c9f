/*
 * Parses JSON text without exceptions and refuses arrays and nesting beyond set limits. Each
 * value, bracket or key arrives as an event; RecordingParser checks it and then passes it to
 * nlohmann's builder, which fills the Json that ParseJson returns. The open_ stack mirrors the
 * containers being read and supplies both the element counts and the path in a limit error.
 */
#include "platform/reflect/JsonParse.h"

#include <vector>

namespace platform {
namespace {

// nlohmann's DOM builder with exceptions off, which keeps the error it would have thrown and
// stops at the first value that breaks a limit.
class RecordingParser : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

public:
    explicit RecordingParser(Json& into) : Base(into, false) {}

    // sax_parse is a template on the handler's type, so these methods are found by hiding Base's,
    // not by virtual calls. A refused value never reaches Base, and returning false ends the
    // parse.
    bool null() { return Element() && Base::null(); }
    bool boolean(bool v) { return Element() && Base::boolean(v); }
    bool number_integer(number_integer_t v) { return Element() && Base::number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Element() && Base::number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return Element() && Base::number_float(v, s); }
    bool string(string_t& v) { return Element() && Base::string(v); }
    bool binary(binary_t& v) { return Element() && Base::binary(v); }

    bool start_object(size_t len) { return Open(false) && Base::start_object(len); }
    bool start_array(size_t len) { return Open(true) && Base::start_array(len); }
    bool key(string_t& k) {
        // A key only arrives inside an object, so open_ is not empty here.
        open_.back().key = k;
        return Base::key(k);
    }
    bool end_object() {
        open_.pop_back();
        return Base::end_object();
    }
    bool end_array() {
        open_.pop_back();
        return Base::end_array();
    }

    template <class Exception>
    bool parse_error(size_t position, const std::string& lastToken, const Exception& ex) {
        error.byte = position;
        error.message = ex.what();
        return Base::parse_error(position, lastToken, ex);
    }

    JsonParseError error;
    bool limited = false;

private:
    struct Container {
        bool isArray = false;
        size_t count = 0; // elements so far, for an array
        std::string key;  // the last key read, for an object
    };

    // Counts the value about to be added to the array it sits in.
    bool Element() {
        // Only array elements are counted; object members and the top-level value pass.
        if (open_.empty() || !open_.back().isArray) {
            return true;
        }
        if (++open_.back().count > kMaxJsonArray) {
            return Fail("an array of more than " + std::to_string(kMaxJsonArray) + " elements");
        }
        return true;
    }

    bool Open(bool isArray) {
        // The new container is itself an element of its parent, so it must be counted before the
        // push makes it the back of open_.
        if (!Element()) {
            return false;
        }
        if (open_.size() >= kMaxJsonDepth) {
            return Fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        }
        open_.push_back({isArray, 0, {}});
        return true;
    }

    bool Fail(std::string message) {
        for (const Container& o : open_) {
            // For {"a":[5,[ refused at the inner bracket, the path is "/a/1": count is already 2,
            // so the index is count - 1.
            error.path += "/" + (o.isArray ? std::to_string(o.count - 1) : o.key);
        }
        error.message = std::move(message);
        limited = true;
        return false;
    }

    std::vector<Container> open_;
};

} // namespace

std::optional<Json> ParseJson(std::string_view text, JsonParseError& error) {
    Json value;
    RecordingParser parser(value);
    // The final true makes anything left after the value an error. Fail does not go through Base,
    // so is_errored() does not show a broken limit; limited does.
    if (!Json::sax_parse(text.begin(), text.end(), &parser, nlohmann::json::input_format_t::json, true) ||
        parser.is_errored() || parser.limited) {
        error = parser.error;
        if (error.message.empty()) {
            error.message = "not a JSON value";
        }
        return std::nullopt;
    }
    return value;
}

} // namespace platform
