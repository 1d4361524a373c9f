/*
 * Loads the fleet's figures from JSON, checks them field by field and keeps the list for as long
 * as the data folder stays the same. All hands each entry to Read, which fills one ship or stops
 * at the first bad field. One bad field empties the whole list rather than leaving a shorter one
 * whose indices no longer match the ships.
 */
#include "frontend/ShipFigures.h"

#include "platform/data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/reflect/FieldTraits.h"

namespace game {

using namespace platform;

namespace {

bool Read(const Json& ship, size_t index, ShipFigure& out, std::string& error) {
    // Prefix for error texts, so a bad speed in the third entry reads "ships[2].topSpeed: expected
    // a number above 0".
    const std::string at = "ships[" + std::to_string(index) + "].";
    auto text = [&](const char* key, std::string& value) {
        if (!ship.contains(key) || !ship[key].is_string()) {
            error = at + key + ": expected text";
            return false;
        }
        value = ship[key].get<std::string>();
        return true;
    };
    auto number = [&](const char* key, float& value) {
        float read = 0;
        // Written as !(read > 0) so that NaN is refused along with zero and negatives. The
        // information panel divides by some of these figures and relies on this.
        if (!ship.contains(key) || !platform::FieldTraits<float>::FromJson(read, ship[key], nullptr).empty() ||
            !(read > 0)) {
            error = at + key + ": expected a number above 0";
            return false;
        }
        value = read;
        return true;
    };
    return ship.is_object() && text("template", out.templateName) && text("name", out.name) &&
           text("line", out.line) && number("topSpeed", out.topSpeed) && number("timeTo90", out.timeTo90) &&
           number("turningCircle", out.turningCircle) && number("stoppingDistance", out.stoppingDistance);
}

} // namespace

const std::vector<ShipFigure>& ShipFigures::All() {
    static std::string readFrom;
    static std::vector<ShipFigure> ships;
    const Content& content = Engine::Current().content();
    if (readFrom == content.Directory()) {
        return ships;
    }
    // Noted before the read, so a folder whose file is bad is reported once and not read again on
    // every call.
    readFrom = content.Directory();
    ships.clear();
    std::string error;
    auto document = content.ReadJson(kFile, error);
    if (document && (!document->contains("ships") || !(*document)["ships"].is_array())) {
        error = "ships: expected a list of ships";
    }
    // Entries gather in a separate list and are moved into the kept one only after the last has
    // passed; after an error the kept list stays empty, as cleared above.
    std::vector<ShipFigure> read;
    if (error.empty()) {
        const Json& list = (*document)["ships"];
        for (size_t i = 0; i < list.size() && error.empty(); ++i) {
            ShipFigure ship;
            if (Read(list[i], i, ship, error)) {
                read.push_back(ship);
            }
        }
    }
    if (!error.empty()) {
        // A file that cannot be read or parsed is named by the reader already.
        LogError((document ? content.Directory() + "/" + kFile + ": " : std::string()) + error +
                 "; the garage shows no ship figures");
        return ships;
    }
    ships = std::move(read);
    return ships;
}

} // namespace game
