#include "platform/reflect/JsonParse.h"

namespace platform {
namespace {

// nlohmann's DOM builder with exceptions off, which keeps the error it would have thrown.
class RecordingParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit RecordingParser(Json& into) : json_sax_dom_parser(into, false) {}

    template <class Exception>
    bool parse_error(size_t position, const std::string& lastToken, const Exception& ex) {
        error.byte = position;
        error.message = ex.what();
        return json_sax_dom_parser::parse_error(position, lastToken, ex);
    }

    JsonParseError error;
};

} // namespace

std::optional<Json> ParseJson(std::string_view text, JsonParseError& error) {
    Json value;
    RecordingParser parser(value);
    if (!Json::sax_parse(text.begin(), text.end(), &parser, nlohmann::json::input_format_t::json, true) ||
        parser.is_errored()) {
        error = parser.error;
        if (error.message.empty()) {
            error.message = "not a JSON value";
        }
        return std::nullopt;
    }
    return value;
}

} // namespace platform
