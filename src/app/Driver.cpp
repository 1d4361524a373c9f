/*
 * Answers one line of JSON with one line of JSON: HandleLine parses it, Handle picks a handler by
 * "cmd", and the handler returns its own keys, to which Handle adds "ok". A handler refuses by
 * throwing RequestError, which Handle turns into an {"ok":false} answer. Requests that move the
 * game on go through RunFrames, which also leaves behind the frame count and wall time that Stats
 * reports. Handlers work on the live engine, so whatever one changed before it threw stays
 * changed.
 */
#include "app/Driver.h"

#include "frontend/LevelSelectionScript.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/log/Log.h"
#include "platform/reflect/JsonParse.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/RenderService.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiService.h"

#include <chrono>
#include <cmath>

namespace app {

using platform::Json;

namespace {

// A request that cannot be carried out; becomes {"ok":false,"error":…}.
struct RequestError {
    std::string message;
};

// The result points into the request, so it must not outlive `r`. Only absence is refused: a key
// holding null passes, and its type is for the caller to check.
const Json& Require(const Json& r, const char* key) {
    auto it = r.find(key);
    if (it == r.end()) {
        throw RequestError{std::string("missing \"") + key + "\""};
    }
    return *it;
}

std::string RequireString(const Json& r, const char* key) {
    const Json& v = Require(r, key);
    if (!v.is_string()) {
        throw RequestError{std::string("\"") + key + "\" must be a string"};
    }
    return v.get<std::string>();
}

double RequireNumber(const Json& r, const char* key) {
    const Json& v = Require(r, key);
    // NaN has to stop here, because it would slip through range tests such as `v < 0 || v > 100`
    // in TimeScale, where both comparisons are false for it.
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        throw RequestError{std::string("\"") + key + "\" must be a number"};
    }
    return v.get<double>();
}

Json Vec(platform::Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// References set from the driver resolve against the active scene and the templates.
class SceneContext final : public platform::LoadContext {
public:
    explicit SceneContext(platform::Engine& e) : engine_(e) {}
    // A value that refers to something else may leave its lookup here while it is being read;
    // nothing is looked up until Finish.
    void Defer(std::function<std::string()> resolve) override { deferred_.push_back(std::move(resolve)); }
    platform::GameObject* ResolvePath(const std::string& path) override {
        return engine_.world().FindPath(path);
    }
    platform::GameObject* ResolveTemplate(const std::string& name) override {
        return engine_.loader().Template(name);
    }
    // Runs the lookups in the order they were deferred and stops at the first that returns a
    // message; an empty string means that all of them succeeded.
    std::string Finish() {
        for (auto& d : deferred_) {
            if (auto err = d(); !err.empty()) {
                return err;
            }
        }
        return "";
    }

private:
    platform::Engine& engine_;
    std::vector<std::function<std::string()>> deferred_;
};

// Advance clamps to one more than this before it converts to long, so a request over the limit is
// still recognisably over it after the cast.
constexpr long kMaxFramesPerRequest = 10'000'000;

} // namespace

// Answers the failures that come before there is a request to handle. The dump uses no indentation
// and JSON escapes line breaks inside strings, so an answer is always a single line, which a
// client reading line by line depends on.
std::string Driver::HandleLine(const std::string& line) {
    // Answers are written with bytes that are not UTF-8 replaced: a parse error quotes the line.
    auto answer = [](const Json& a) { return a.dump(-1, ' ', false, Json::error_handler_t::replace); };
    // The \r is in the set because a line that ended in CRLF keeps it after std::getline.
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
        return answer({{"ok", false}, {"error", "an empty line: a request is a JSON object"}});
    }
    platform::JsonParseError error;
    auto request = platform::ParseJson(line, error);
    if (!request) {
        return answer({{"ok", false},
                       {"error", "not JSON: " + (error.path.empty() ? "" : error.path + ": ") + error.message}});
    }
    return answer(Handle(*request));
}

// Maps "cmd" to its handler and catches what the handler throws, so that a refused request gets an
// answer instead of ending the host's loop.
Json Driver::Handle(const Json& r) {
    try {
        if (!r.is_object()) {
            throw RequestError{"a request is a JSON object"};
        }
        const std::string cmd = RequireString(r, "cmd");
        Json answer;
        if (cmd == "load") {
            answer = Load(r);
        } else if (cmd == "advance") {
            answer = Advance(r);
        } else if (cmd == "scene") {
            answer = {{"scene", engine_.ActiveSceneName()}};
        } else if (cmd == "list") {
            answer = List(r);
        } else if (cmd == "find") {
            answer = Find(r);
        } else if (cmd == "get") {
            answer = GetOrSet(r, false);
        } else if (cmd == "set") {
            answer = GetOrSet(r, true);
        } else if (cmd == "call") {
            answer = Call(r);
        } else if (cmd == "touch") {
            answer = Touch(r);
        } else if (cmd == "key") {
            const std::string key = RequireString(r, "key");
            const Json& down = Require(r, "down");
            // Only a JSON boolean will do; 0 and 1 are refused, not converted.
            if (!down.is_boolean()) {
                throw RequestError{"\"down\" must be true or false"};
            }
            engine_.input().FeedKey(key, down.get<bool>());
            answer = Json::object();
        } else if (cmd == "axis") {
            answer = Axis(r);
        } else if (cmd == "timescale") {
            answer = TimeScale(r);
        } else if (cmd == "prefs") {
            answer = Prefs(r);
        } else if (cmd == "log") {
            answer = Log();
        } else if (cmd == "system") {
            answer = System();
        } else if (cmd == "stats") {
            answer = Stats();
        } else if (cmd == "types") {
            answer = Types();
        } else if (cmd == "click") {
            answer = Click(r);
        } else if (cmd == "sounds") {
            answer = Sounds();
        } else if (cmd == "screenshot") {
            answer = Screenshot(r);
        } else if (cmd == "quit") {
            // Only a flag is set, so this request still gets its answer: App::IterateDriver writes
            // the line first and asks QuitRequested afterwards.
            quit_ = true;
            answer = Json::object();
        } else {
            throw RequestError{"unknown cmd \"" + cmd + "\""};
        }
        // Each branch leaves a JSON object in `answer`, an empty one if it has nothing to tell. A
        // new handler must do the same, since indexing an array or a string by key throws.
        answer["ok"] = true;
        return answer;
    } catch (const RequestError& e) {
        return {{"ok", false}, {"error", e.message}};
    } catch (const std::exception& e) {
        // Covers exceptions from the JSON library and from game code that ran for the request.
        // RequestError does not derive from std::exception, which is why it has its own clause
        // above.
        return {{"ok", false}, {"error", std::string("request failed: ") + e.what()}};
    }
}

// With a hook the host runs its whole frame, events and presenting included, and picks the time
// step itself; without one only the engine steps, by the fixed `frameSeconds_`.
void Driver::RunFrames(long frames) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) {
        if (hooks_.runFrame) {
            hooks_.runFrame();
        } else {
            engine_.Frame(frameSeconds_);
        }
    }
    // Overwritten by each call, so after a load Stats describes that one frame and not the longer
    // run before it.
    lastRunFrames_ = frames;
    lastRunSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Json Driver::Load(const Json& r) {
    std::string scene;
    if (r.contains("level")) {
        const double n = RequireNumber(r, "level");
        // Checked as a double, so that the casts below are exact: 2.5 and 100 are refused, while 3
        // is stored and gives the scene "Level3".
        if (n < 1 || n != std::floor(n) || n > 99) {
            throw RequestError{"\"level\" must be a level number from 1"};
        }
        // Stored before the load is asked for, because the level's scene reads the number;
        // App::StartLevel keeps the same order.
        game::LevelSelectionScript::StoreLevel(static_cast<int>(n));
        scene = "Level" + std::to_string(static_cast<int>(n));
    } else {
        scene = RequireString(r, "scene");
    }
    engine_.LoadScene(scene);
    // The load is judged only after a frame has run, so a successful answer's "frame" and "time"
    // already include that frame.
    RunFrames(1);
    // Both tests are needed. If the scene asked for is the one already running and its reload
    // fails, the active name still matches and only the load error tells.
    if (engine_.ActiveSceneName() != scene || !engine_.LastLoadError().empty()) {
        // A held load is entered later, once the game lets scenes load (a page waiting for its voices).
        const std::string why = engine_.LastLoadError().empty() && engine_.SceneLoadsHeld()
                                    ? "scene loads are held until the game's voices have arrived"
                                    : engine_.LastLoadError();
        throw RequestError{"scene \"" + scene + "\" was not entered: " + why};
    }
    // Here the scene is active and has run a frame, yet the request fails, so that a script does
    // not go on with objects lacking. The messages are joined with "; " to report all broken
    // templates at once.
    if (const auto& broken = engine_.TemplateErrors(); !broken.empty()) {
        std::string why;
        for (const std::string& line : broken) {
            why += (why.empty() ? "" : "; ") + line;
        }
        throw RequestError{"scene \"" + scene + "\" was entered, but a template it copies could not be built: " + why};
    }
    return {{"scene", scene}, {"frame", engine_.time().frameCount}, {"time", engine_.time().time}};
}

// Turns "frames" or "seconds" into a frame count and runs it before answering. If both are given,
// "frames" wins and "seconds" is not looked at.
Json Driver::Advance(const Json& r) {
    long frames = 0;
    if (r.contains("frames")) {
        double f = RequireNumber(r, "frames");
        if (f < 0 || f != std::floor(f)) {
            throw RequestError{"\"frames\" must be a whole number, 0 or more"};
        }
        // Converting a double that long cannot hold is undefined, so the value is cut down first:
        // 1e300 becomes 10000001, which the limit check below refuses.
        frames = static_cast<long>(std::min(f, static_cast<double>(kMaxFramesPerRequest + 1)));
    } else if (r.contains("seconds")) {
        // Seconds are rounded to the nearest whole frame: at a frame time of 1/60 s, 0.5 gives 30
        // frames, and 0.005, which is 0.3 of a frame, gives none.
        double s = RequireNumber(r, "seconds");
        if (s < 0) {
            throw RequestError{"\"seconds\" must be 0 or more"};
        }
        // In floating point first: a huge span must not wrap round to a negative frame count.
        frames = static_cast<long>(std::round(std::min(s / frameSeconds_, double(kMaxFramesPerRequest + 1))));
    } else {
        throw RequestError{"advance needs \"frames\" or \"seconds\""};
    }
    if (frames > kMaxFramesPerRequest) {
        throw RequestError{"at most 10000000 frames per request"};
    }
    // Zero frames is a valid request: the game does not move, and the answer just reads the clock.
    RunFrames(frames);
    return {{"frame", engine_.time().frameCount}, {"time", engine_.time().time}};
}

// Lists paths depth first, each parent before its children. With "path" the list starts with that
// object itself; without it, the walk is repeated for each root of the world.
Json Driver::List(const Json& r) {
    Json objects = Json::array();
    platform::World& w = engine_.world();
    if (r.contains("path")) {
        const std::string path = RequireString(r, "path");
        platform::GameObject* root = w.FindPath(path);
        if (!root) {
            throw RequestError{"no object at \"" + path + "\""};
        }
        // A std::function and not a plain lambda, since the walk has to call itself by name. It
        // captures itself by reference and so must stay within this block.
        std::function<void(platform::GameObject&)> walk = [&](platform::GameObject& o) {
            objects.push_back(platform::World::PathOf(o));
            for (platform::Transform* c : o.transform().Children()) {
                walk(c->gameObject());
            }
        };
        walk(*root);
    } else {
        std::function<void(platform::GameObject&)> walk = [&](platform::GameObject& o) {
            objects.push_back(platform::World::PathOf(o));
            for (platform::Transform* c : o.transform().Children()) {
                walk(c->gameObject());
            }
        };
        for (platform::GameObject* root : w.Roots()) {
            walk(*root);
        }
    }
    return {{"objects", objects}};
}

// An absent object is a normal answer here, {"exists":false} with "ok" true, so a script can wait
// for something to appear or go. GetOrSet and Call refuse the same path with an error.
Json Driver::Find(const Json& r) {
    const std::string path = RequireString(r, "path");
    platform::GameObject* o = engine_.world().FindPath(path);
    if (!o) {
        return {{"exists", false}};
    }
    const platform::Transform& t = o->transform();
    Json components = Json::array();
    for (const auto& c : o->Components()) {
        components.push_back(c->Type().name);
    }
    Json answer = {{"exists", true},
                   {"active", o->activeSelf()},
                   {"activeInHierarchy", o->activeInHierarchy()},
                   {"tag", o->tag()},
                   {"layer", o->layer()},
                   {"position", Vec(t.position())},
                   {"localPosition", Vec(t.localPosition())},
                   {"eulerAngles", Vec(t.eulerAngles())},
                   {"localScale", Vec(t.localScale())},
                   {"components", components}};
    // "screenRect" is there only for objects with a RectTransform, so a client has to test for the
    // key. Inside this block `r` is the rectangle and hides the request.
    if (const auto* rect = o->GetComponent<platform::RectTransform>()) {
        // Where a finger would find the widget: screen pixels, origin at the bottom left.
        const platform::Rect r = rect->WorldRect();
        answer["screenRect"] = {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
    }
    return answer;
}

// Serves both "get" and "set" for three kinds of target: a static field, a Transform property, or
// a component's field. After a set the value is read back from the target, so the answer shows
// what the game now holds and not an echo of the request.
Json Driver::GetOrSet(const Json& r, bool set) {
    if (r.contains("static")) {
        const std::string qualified = RequireString(r, "static");
        const platform::StaticFieldInfo* field = platform::TypeRegistry::Global().FindStatic(qualified);
        if (!field) {
            throw RequestError{"no static field \"" + qualified + "\""};
        }
        // No LoadContext is passed for a static field, unlike for a component's field below.
        if (set) {
            if (auto err = field->fromJson(Require(r, "value")); !err.empty()) {
                throw RequestError{qualified + ": " + err};
            }
        }
        return {{"value", field->toJson()}};
    }
    const std::string path = RequireString(r, "path");
    const std::string component = RequireString(r, "component");
    const std::string fieldName = RequireString(r, "field");
    platform::GameObject* o = engine_.world().FindPath(path);
    if (!o) {
        throw RequestError{"no object at \"" + path + "\""};
    }
    // Transform goes through its own setters and getters instead of the reflected field table, and
    // just the four names below are accepted.
    if (component == "Transform") {
        platform::Transform& t = o->transform();
        if (set) {
            platform::Vec3 v;
            // The value is read before the field name is checked, so when both are wrong the
            // answer complains about the value.
            if (auto err = platform::FieldTraits<platform::Vec3>::FromJson(v, Require(r, "value"), nullptr);
                !err.empty()) {
                throw RequestError{fieldName + ": " + err};
            }
            if (fieldName == "position") {
                t.SetPosition(v);
            } else if (fieldName == "localPosition") {
                t.SetLocalPosition(v);
            } else if (fieldName == "eulerAngles") {
                t.SetEulerAngles(v);
            } else if (fieldName == "localScale") {
                t.SetLocalScale(v);
            } else {
                throw RequestError{"Transform has no field \"" + fieldName + "\""};
            }
        }
        if (fieldName == "position") {
            return {{"value", Vec(t.position())}};
        } else if (fieldName == "localPosition") {
            return {{"value", Vec(t.localPosition())}};
        } else if (fieldName == "eulerAngles") {
            return {{"value", Vec(t.eulerAngles())}};
        } else if (fieldName == "localScale") {
            return {{"value", Vec(t.localScale())}};
        }
        // Only a get arrives here with an unknown name; a set has already thrown above.
        throw RequestError{"Transform has no field \"" + fieldName + "\""};
    }
    platform::Component* c = o->GetComponent(component);
    if (!c) {
        throw RequestError{"\"" + path + "\" has no component " + component};
    }
    // Handled before the field table, so that the change goes through SetEnabled. A reflected
    // field of the same name would not be reached from here.
    if (fieldName == "enabled") {
        if (set) {
            const Json& v = Require(r, "value");
            if (!v.is_boolean()) {
                throw RequestError{"enabled: expected true or false"};
            }
            c->SetEnabled(v.get<bool>());
        }
        return {{"value", c->enabled()}};
    }
    const platform::FieldInfo* field = c->Type().FindField(fieldName);
    if (!field) {
        throw RequestError{component + " has no field \"" + fieldName + "\""};
    }
    if (set) {
        SceneContext ctx(engine_);
        // Read into a scratch copy first would need a second instance; instead a failed
        // value is rejected before it is stored by the field's own checks.
        if (auto err = field->Set(*c, Require(r, "value"), &ctx); !err.empty()) {
            throw RequestError{fieldName + ": " + err};
        }
        // Deferred references are resolved while `ctx` still exists, and before the field is read
        // back below; otherwise the answer could show a reference that is not yet filled in.
        if (auto err = ctx.Finish(); !err.empty()) {
            throw RequestError{fieldName + ": " + err};
        }
    }
    return {{"value", field->toJson(*c)}};
}

// Calls a reflected method or starts a routine, by name. What a method returns is not passed on:
// success is an answer with nothing but "ok".
Json Driver::Call(const Json& r) {
    const std::string path = RequireString(r, "path");
    const std::string component = RequireString(r, "component");
    const std::string method = RequireString(r, "method");
    platform::GameObject* o = engine_.world().FindPath(path);
    if (!o) {
        throw RequestError{"no object at \"" + path + "\""};
    }
    platform::Component* c = o->GetComponent(component);
    if (!c) {
        throw RequestError{"\"" + path + "\" has no component " + component};
    }
    const platform::MethodInfo* m = c->Type().FindMethod(method);
    if (!m) {
        throw RequestError{component + " has no method \"" + method + "\""};
    }
    // The test for the key is needed because `r` is const: indexing a const object by an absent
    // key is undefined in the JSON library. A request without "arg" passes null.
    const Json arg = r.contains("arg") ? r["arg"] : Json();
    // A routine is started, not waited for: the answer may go out while it still has steps left,
    // and those need later frames, for instance from "advance". A plain method has returned before
    // its answer is built.
    if (m->isRoutine) {
        auto& e = engine_;
        if (!e.routines().Start(*c, method, arg, e.time().frameCount)) {
            throw RequestError{"routine " + method + " could not start"};
        }
        return Json::object();
    }
    if (auto err = m->call(*c, arg); !err.empty()) {
        throw RequestError{method + ": " + err};
    }
    return Json::object();
}

Json Driver::Touch(const Json& r) {
    static const std::pair<const char*, platform::TouchPhase> phases[] = {
        {"began", platform::TouchPhase::Began},           {"moved", platform::TouchPhase::Moved},
        {"stationary", platform::TouchPhase::Stationary}, {"ended", platform::TouchPhase::Ended},
        {"cancelled", platform::TouchPhase::Canceled},    {"canceled", platform::TouchPhase::Canceled}};
    const std::string phaseName = RequireString(r, "phase");
    const platform::TouchPhase* phase = nullptr;
    for (const auto& [name, p] : phases) {
        // Points into the static table, so the pointer stays good after the loop. Both spellings
        // of cancelled lead to the same phase.
        if (phaseName == name) {
            phase = &p;
        }
    }
    if (!phase) {
        throw RequestError{"unknown phase \"" + phaseName + "\""};
    }
    double finger = RequireNumber(r, "finger");
    // Whole and in range before the cast to int: 0 and 100 are accepted, 1.5 and -1 are not.
    if (finger < 0 || finger > 100 || finger != std::floor(finger)) {
        throw RequestError{"\"finger\" must be a whole number 0 … 100"};
    }
    // Read before the stationary case returns, so even a touch that feeds nothing must carry valid
    // coordinates.
    double x = RequireNumber(r, "x"), y = RequireNumber(r, "y");
    if (*phase == platform::TouchPhase::Stationary) {
        return Json::object(); // a finger that is not fed is stationary anyway
    }
    engine_.input().FeedTouch(static_cast<int>(finger), *phase,
                              {static_cast<float>(x), static_cast<float>(y)});
    return Json::object();
}

// Without "value" this only reads. The answer comes from GetAxis, the reading side of the input,
// and not from the number that was just set.
Json Driver::Axis(const Json& r) {
    const std::string name = RequireString(r, "name");
    if (r.contains("value")) {
        engine_.input().Axes().Set(name, static_cast<float>(RequireNumber(r, "value")));
    }
    return {{"name", name}, {"value", engine_.input().GetAxis(name)}};
}

Json Driver::TimeScale(const Json& r) {
    if (r.contains("value")) {
        double v = RequireNumber(r, "value");
        // Both ends are allowed. At 0 frames still run and are counted, but game time stands
        // still, so "advance" then returns a higher "frame" with the same "time".
        if (v < 0 || v > 100) {
            throw RequestError{"\"value\" must be 0 … 100"};
        }
        engine_.time().timeScale = static_cast<float>(v);
    }
    return {{"value", engine_.time().timeScale}};
}

// Optionally sets values, then answers with the whole store in either case.
Json Driver::Prefs(const Json& r) {
    platform::PrefStore& prefs = engine_.prefs();
    if (r.contains("set")) {
        const Json& set = r["set"];
        if (!set.is_object()) {
            throw RequestError{"\"set\" must be an object of keys and integers"};
        }
        // All values are checked before the first is written, so one bad entry leaves the whole
        // store as it was.
        std::vector<std::pair<std::string, int>> values;
        for (auto it = set.begin(); it != set.end(); ++it) {
            int value = 0;
            // The type test comes first and turns away 1.5, true and "1"; the conversion then
            // refuses an integer that an int cannot hold, such as 3000000000.
            if (!it->is_number_integer() || !platform::FieldTraits<int>::FromJson(value, *it, nullptr).empty()) {
                throw RequestError{"\"" + it.key() + "\" must be a 32-bit integer"};
            }
            values.emplace_back(it.key(), value);
        }
        for (const auto& [key, value] : values) {
            prefs.SetInt(key, value);
        }
        // Asked once, after the last value, and only when the request set something; a plain read
        // does not report an earlier save problem.
        if (const std::string problem = prefs.SaveProblem(); !problem.empty()) {
            throw RequestError{"the values are kept for this run but could not be saved: " + problem};
        }
    }
    Json all = Json::object();
    for (const auto& [k, v] : prefs.All()) {
        all[k] = v;
    }
    return {{"prefs", all}};
}

Json Driver::Log() {
    Json lines = Json::array();
    for (const auto& l : platform::TakeLoggedProblems()) {
        // There are just two levels in the answer: whatever is not an error is given as a warning.
        lines.push_back(
            {{"level", l.level == platform::LogLevel::Error ? "error" : "warning"}, {"text", l.text}});
    }
    return {{"lines", lines}};
}

Json Driver::System() {
    Json out = {{"platform", platform::PlatformName(engine_.system().Platform())},
                {"quitRequested", engine_.system().QuitRequested()}};
    // The recorded lists exist only when the engine runs on the recording services. With real ones
    // the keys are left out, not sent empty, so a client can tell "nothing was opened" from "not
    // recorded".
    if (auto* rec = dynamic_cast<platform::RecordingSystemServices*>(&engine_.system())) {
        out["openedUrls"] = rec->OpenedUrls();
        out["refusedUrls"] = rec->RefusedUrls();
        out["vibrations"] = rec->Vibrations();
    }
    return out;
}

} // namespace app

namespace app {

// Reports on the last RunFrames call, plus the renderer's figures if there is a renderer.
Json Driver::Stats() {
    Json out = {{"frames", lastRunFrames_}, {"wallSeconds", lastRunSeconds_}};
    // Guards the division, and leaves the rate out when there is nothing to measure, as after an
    // "advance" of 0 frames. 600 frames in 2 s of wall time give 300.
    if (lastRunFrames_ > 0 && lastRunSeconds_ > 0) {
        out["framesPerSecond"] = lastRunFrames_ / lastRunSeconds_;
    }
    if (platform::RenderService* r = platform::RenderService::Current()) {
        out["drawCalls"] = r->DrawCallsLastFrame();
        out["renderer"] = r->BackendName();
    }
    return out;
}

// Describes the registered types by name, so a client can look up what "get", "set" and "call"
// accept. The names that GetOrSet handles itself, such as "enabled", work whether or not they are
// listed here.
Json Driver::Types() {
    Json types = Json::object();
    for (const platform::TypeInfo* t : platform::TypeRegistry::Global().All()) {
        Json fields = Json::object();
        for (const auto& f : t->fields) {
            fields[f.name] = f.typeName;
        }
        Json methods = Json::array();
        for (const auto& m : t->methods) {
            methods.push_back(m.name);
        }
        Json statics = Json::array();
        for (const auto& st : t->statics) {
            statics.push_back(st.name);
        }
        types[t->name] = {{"fields", fields}, {"methods", methods}, {"statics", statics}};
    }
    return {{"types", types}};
}

// A press that reaches nothing is still a successful request, with "delivered" false; only a
// missing object or a host without a UI service is an error. No frame is run here, so whatever the
// click leaves for later frames needs an "advance".
Json Driver::Click(const Json& r) {
    const std::string path = RequireString(r, "path");
    platform::GameObject* o = engine_.world().FindPath(path);
    if (!o) {
        throw RequestError{"no object at \"" + path + "\""};
    }
    platform::UiService* ui = platform::UiService::Current();
    if (!ui) {
        throw RequestError{"this host has no interface"};
    }
    // Not delivered means hidden, covered or not interactable: the player could not press it either.
    return {{"delivered", ui->Click(*o)}};
}

Json Driver::Sounds() {
    // App fills this pointer only when it runs headless, where the recording backend takes the
    // place of the sound device.
    if (!hooks_.sounds) {
        throw RequestError{"sounds are recorded by the headless host only"};
    }
    return {{"events", platform::RecordingBackend::EventsToJson(hooks_.sounds->TakeEvents())}};
}

Json Driver::Screenshot(const Json& r) {
    const std::string file = RequireString(r, "file");
    // The text for a host without the hook; a hook that fails puts its own reason in its place.
    std::string error = "this host takes no screenshots";
    // The hook is tested before it is called, because calling an empty std::function throws.
    if (!hooks_.screenshot || !hooks_.screenshot(file, error)) {
        throw RequestError{"no screenshot: " + error};
    }
    return {{"file", file}};
}

} // namespace app
