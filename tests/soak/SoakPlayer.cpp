/*
 * Plays the game with random input from a seed and reports what goes wrong. A Session draws one
 * action after another, carries it out frame by frame through a SoakRun, then checks the world and
 * the log. The SoakRun books its frames and scene entries in the Session's Tally, which outlives
 * the launches, and at the end the Tally is judged for leaks and copied into the report. The
 * actions share one seeded generator, so adding or removing a draw changes the rest of the game
 * for a given seed.
 */
#include "soak/SoakPlayer.h"

#include "core/GameManager.h"
#include "frontend/LevelSelectionScript.h"
#include "level_ui/IngameUiManager.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/ValueControl.h"
#include "scenario/LevelRun.h"
#include "scenario/Voyage.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace soak {
namespace {

using platform::Vec2;

constexpr int kFps = scenario::LevelRun::kFps;
constexpr double kFrame = 1.0 / kFps;
// In played seconds, counted from the entry into the loading scene.
constexpr double kLongestLoading = 30;

// What the step under way is doing, kept where a crash handler can still read it.
char g_lastStep[512] = "(before the first step)";

// Runs inside a signal handler, where the heap or stdio may be in a broken state, so it only
// writes text that was formatted before the step began.
void OnCrash(int signal) {
    const char head[] = "\nsoak: the game crashed during ";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, head, sizeof head - 1);
    n = write(STDERR_FILENO, g_lastStep, std::strlen(g_lastStep));
    n = write(STDERR_FILENO, "\n", 1);
    // With the default action back in place the signal is raised again, so the process still ends
    // by it and its parent sees the real cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Puts the crash report in place for the run and takes it away again.
class CrashNote {
public:
    // Keeps the handlers it replaces, so that the destructor can put back just what was there.
    CrashNote() {
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            previous_[i] = std::signal(kSignals[i], OnCrash);
        }
    }
    ~CrashNote() {
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            std::signal(kSignals[i], previous_[i]);
        }
    }
    // A copy would restore the old handlers when it went away, while the run was still going.
    CrashNote(const CrashNote&) = delete;
    CrashNote& operator=(const CrashNote&) = delete;

private:
    // SIGABRT is among them because a failed assert or an uncaught exception ends in abort.
    static constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
    void (*previous_[std::size(kSignals)])(int) = {};
};

class Dice {
public:
    explicit Dice(uint64_t seed) : engine_(seed) {}
    // Written out rather than with the standard distributions, whose results differ between
    // standard libraries: a seed must play the same game wherever it runs.
    double Unit() { return double(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    // Includes the lower end and stops short of the upper one, rounding aside.
    double Uniform(double from, double to) { return from + (to - from) * Unit(); }
    // Gives 0 to n - 1: for n of 6, a Unit of 0.5 gives 3. For n of 0 or less it gives 0 and uses
    // up no draw.
    int Below(int n) { return n <= 0 ? 0 : int(Unit() * n); }
    // Uses one draw whatever the outcome; a chance of 0 never comes true, as Unit is never below
    // 0.
    bool Chance(double p) { return Unit() < p; }
    // The list must not be empty, since Below would still answer index 0.
    template <class T> const T& Pick(const std::vector<T>& items) {
        return items[size_t(Below(int(items.size())))];
    }

private:
    std::mt19937_64 engine_;
};

// Where the frames of all launches go, and what each scene entry looked like.
struct Tally {
    // Played time is counted in frames and game time is read from the game's clock, so the two
    // part when the game is paused or slowed.
    double played = 0;
    double game = 0;
    std::map<std::string, SceneStats> scenes;
    // Keyed "from > to", with the jumps made by the soak player left out.
    std::map<std::string, int> moves;
    MemoryTrend memory;
};

// One launch of the game that books every frame to the scene it ran in.
class SoakRun : public scenario::LevelRun {
public:
    SoakRun(const scenario::PrefsFolder& prefs, Tally& tally) : LevelRun(prefs), tally_(&tally) {
        // The clock is read before the first booked frame, so time that passed during start-up
        // isn't charged to it. Enter then books the scene the game opened in.
        lastGameTime_ = time();
        Enter();
    }
    // A load asked for between frames (not by the game); it is carried out in the next one.
    void Load(const std::string& scene) {
        engine().LoadScene(scene);
        // Marks the next frame as an entry even when the same scene is loaded again, which a
        // change of name would not show.
        loadAsked_ = true;
        // Keeps this change out of the moves, which count only those the game made by itself.
        jumped_ = true;
    }
    bool Stopped() { return engine().system().QuitRequested(); }
    // Played seconds since the scene was last entered.
    double SecondsInScene() const { return tally_->played - enteredAt_; }
    // One frame, unless the game has asked to quit.
    bool Frame() {
        if (Stopped()) {
            return false;
        }
        Frames(1);
        return true;
    }
    // Rounds to the nearest frame but runs at least one, so a hold of 0 s still lets the game see
    // the press. It ends early once the game has asked to quit.
    void Play(double seconds) {
        for (int i = std::max(1, int(seconds * kFps + 0.5)); i > 0 && Frame(); --i) {
        }
    }

protected:
    // Not the level run's hull record: over hours of play it would only grow.
    void AfterFrame() override {
        const double now = time();
        // The frame is booked to the scene that is current after it, so a frame that changes scene
        // counts for the new one.
        SceneStats& stats = tally_->scenes[Scene()];
        stats.playedSeconds += kFrame;
        stats.gameSeconds += now - lastGameTime_;
        tally_->played += kFrame;
        tally_->game += now - lastGameTime_;
        lastGameTime_ = now;
        // A load still pending after the last frame was carried out in this one, which catches a
        // scene reloading itself under the same name.
        if (loadAsked_ || Scene() != lastScene_) {
            Enter();
        }
        // Comes after Enter, which clears the flag; the other way round a load asked for in this
        // frame would be forgotten.
        loadAsked_ = engine().HasPendingLoad();
    }

private:
    void Enter() {
        // Has to look at the old scene before it is overwritten below. The name is empty only on
        // the first entry of a launch, which is no move.
        if (!lastScene_.empty() && !jumped_) {
            ++tally_->moves[lastScene_ + " > " + Scene()];
        }
        jumped_ = false;
        lastScene_ = Scene();
        enteredAt_ = tally_->played;
        loadAsked_ = false;
        ++tally_->scenes[lastScene_].visits;
        std::string key = lastScene_;
        // Levels are told apart by ship, since another ship may bring another number of objects
        // and would look like growth. A stored TruckID of 0 makes the key end in "ship 1".
        if (game::IngameUiManager::instance) {
            key += " ship " + std::to_string(engine().prefs().GetInt("TruckID", 0) + 1);
        }
        const size_t inScene = engine().world().SceneObjects().size();
        // What the world holds beyond the scene's own objects is passed as the kept count.
        tally_->memory.Sample(tally_->played, ResidentBytes(), key, inScene,
                              engine().world().ObjectCount() - inScene);
    }

    Tally* tally_;
    std::string lastScene_;
    double enteredAt_ = 0;
    double lastGameTime_ = 0;
    bool loadAsked_ = false;
    bool jumped_ = false;
};

const std::vector<std::string> kKeys = {"up",    "down",   "left",      "right",  "w", "a", "s", "d",
                                        "space", "escape", "backspace", "return", "h", "c", "m", "p",
                                        "t",     "v",      "b",         "0",      "1", "2", "3", "4",
                                        "5",     "6",      "7",         "8",      "9"};

// Takes doubles only, so whole numbers are passed with %.0f; arguments the format doesn't use are
// ignored. Longer text is cut at 159 characters.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The same fault seen again differs only in its numbers.
std::string Shape(const std::string& text) {
    std::string shape;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // A run of digits becomes a single mark, so "held 0.25 s" and "held 12.5 s" both
            // become "held #.# s".
            if (shape.empty() || shape.back() != '#') {
                shape += '#';
            }
        } else {
            shape += c;
        }
    }
    return shape;
}

class Session {
public:
    explicit Session(const SoakSettings& settings)
        : settings_(settings), dice_(settings.seed), scenes_(SceneNames()) {}

    SoakReport Run() {
        // Covers the whole run, launches and shutdown included, and puts the old handlers back on
        // return.
        CrashNote crashNote;
        platform::SetLogEcho(settings_.echoLog);
        // Drops what was logged before the run, which would otherwise be charged to the first
        // step.
        platform::TakeLoggedProblems();
        Launch();
        // A negative setting leaves the stored progress alone.
        if (run_->started() && settings_.levelsUnlocked >= 0) {
            run_->engine().prefs().SetInt("TotalLevelUnlocked", settings_.levelsUnlocked);
        }
        double nextProgress = settings_.progressEvery;
        while (tally_.played < settings_.playedSeconds && run_->started()) {
            ++report_.steps;
            Step();
            Check();
            if (settings_.progressEvery > 0 && tally_.played >= nextProgress) {
                // One step can last minutes, so marks already passed are skipped: with a line due
                // every 60 s, a step that ends at 200 prints once and the next is due at 240.
                while (nextProgress <= tally_.played) {
                    nextProgress += settings_.progressEvery;
                }
                std::printf("soak seed %llu: %.2f h played, %llu steps, in %s, %lld MiB, %zu findings\n",
                            static_cast<unsigned long long>(settings_.seed), tally_.played / 3600,
                            static_cast<unsigned long long>(report_.steps), run_->Scene().c_str(),
                            static_cast<long long>(ResidentBytes() >> 20), report_.findings.size());
                std::fflush(stdout);
            }
        }
        // A crash while the last launch is torn down is then not blamed on the last step.
        std::snprintf(g_lastStep, sizeof g_lastStep, "the end of the run (seed %llu)",
                      static_cast<unsigned long long>(settings_.seed));
        run_.reset();
        platform::SetLogEcho(true);
        const std::string leak = tally_.memory.Verdict(settings_.warmUpSeconds);
        if (!leak.empty()) {
            // The launch is gone by now, so Note must not reach for run_; it uses only the report,
            // the tally and the last action.
            Note("memory", leak);
        }
        report_.seed = settings_.seed;
        report_.playedSeconds = tally_.played;
        report_.gameSeconds = tally_.game;
        report_.scenes = tally_.scenes;
        report_.moves = tally_.moves;
        report_.peakResidentBytes = tally_.memory.PeakBytes();
        report_.memoryProfile = tally_.memory.Profile();
        return report_;
    }

private:
    void Launch() {
        // The old launch is destroyed first. Assigning the new one straight away would build it
        // while the old one was still alive.
        run_.reset();
        run_ = std::make_unique<SoakRun>(prefs_, tally_);
        ++report_.launches;
        if (!run_->started()) {
            Note("stopped", "the game did not start");
        }
    }

    // --- the player's steps ----------------------------------------------------------------
    void Step() {
        // When the game has quit, starting it again is the whole step. The tally carries on, so
        // the new launch adds to the same run.
        if (run_->Stopped()) {
            Describe("launch the game again");
            Launch();
            return;
        }
        // Needs the player's ship as well as the level's UI, as the actions weighted by it steer
        // the ship.
        const bool inLevel = game::IngameUiManager::instance && game::IngameUiManager::instance->playerObj;
        struct Choice {
            void (Session::*act)();
            int weight;
        };
        // Weights are shares of their sum, 104 in a level and 85 elsewhere. Wheel and throttle
        // keep a small share outside levels, where they turn into plain taps when there is no such
        // control.
        const Choice choices[] = {
            {&Session::Tap, 14},
            {&Session::Press, 34},
            {&Session::Wheel, inLevel ? 10 : 2},
            {&Session::Throttle, inLevel ? 10 : 2},
            {&Session::Drag, 5},
            {&Session::Keys, 12},
            {&Session::Wait, 14},
            {&Session::Sail, inLevel ? 3 : 0},
            {&Session::Jump, 2},
        };
        int total = 0;
        for (const Choice& c : choices) {
            total += c.weight;
        }
        int roll = dice_.Below(total);
        for (const Choice& c : choices) {
            // Takes weights off until the roll goes below zero. In a level a roll of 50 becomes 36
            // after Tap, 2 after Press and -8 at Wheel, which is chosen. A weight of 0 can't be
            // the one that crosses, so Sail never runs outside a level.
            if ((roll -= c.weight) < 0) {
                (this->*c.act)();
                return;
            }
        }
    }

    // A finger down anywhere, held a while (sometimes sliding), and lifted.
    void Tap() {
        // Taps use fingers 2 to 5, apart from the wheel's 0, the widget drag's 1 and the swipe's
        // 6.
        const int finger = 2 + dice_.Below(4);
        Vec2 at = RandomPoint();
        // Seven holds in ten are short, up to 0.3 s; the others last long enough to count as a
        // finger left down.
        const double hold = dice_.Chance(0.7) ? dice_.Uniform(0, 0.3) : dice_.Uniform(0.3, 2.5);
        Describe("tap", Format("at (%.0f, %.0f) held %.2f s", at.x, at.y, hold));
        run_->Down(finger, at);
        // A frame between down and up, so the game sees the press before the release.
        run_->Frame();
        if (dice_.Chance(0.3)) {
            at = Slide(finger, at, RandomPoint(), 1 + dice_.Below(8));
        }
        run_->Play(hold);
        // Lifted where the slide ended, not where the tap began.
        run_->Up(finger, at);
        run_->Frame();
    }

    // A tap on one of the widgets that can be pressed now, as the driver's "click" gives it;
    // controls with a value are dragged along instead.
    void Press() {
        std::vector<platform::Selectable*> widgets;
        for (auto* w : run_->engine().world().FindObjectsOfType<platform::Selectable>(false)) {
            if (w->IsInteractable()) {
                widgets.push_back(w);
            }
        }
        // With nothing to press, as in a scene without widgets, the step is a wait, so it still
        // moves the game on.
        if (widgets.empty()) {
            Wait();
            return;
        }
        platform::Selectable* widget = dice_.Pick(widgets);
        // Players seldom quit, and each launch starts memory afresh, which would hide a slow leak.
        if (Quits(*widget) && !dice_.Chance(0.05)) {
            Tap();
            return;
        }
        const std::string path = platform::World::PathOf(widget->gameObject());
        if (dynamic_cast<platform::ValueControl*>(widget)) {
            DragOn(widget->gameObject(), "drag control " + path);
            return;
        }
        // Described before the click, so a crash in the widget's own handler is reported under
        // this press.
        Describe("press", path);
        // Counted apart from the presses, so the summary shows how many reached a handler.
        if (platform::Click(widget->gameObject())) {
            ++report_.actions["press delivered"];
        }
        run_->Play(dice_.Chance(0.8) ? dice_.Uniform(0, 0.5) : dice_.Uniform(0.5, 3));
    }

    static bool Quits(const platform::Selectable& widget) {
        auto* button = dynamic_cast<const platform::Button*>(&widget);
        // Goes by the method that a handler calls, not by the button's name or label, and one such
        // handler among several is enough.
        return button && std::any_of(button->onClick.begin(), button->onClick.end(),
                                     [](const platform::UiHandler& h) { return h.method == "ExitGame"; });
    }

    void Wheel() {
        auto* wheel = platform::SteeringWheel::Current();
        if (!wheel || !wheel->gameObject().activeInHierarchy()) {
            Tap();
            return;
        }
        const platform::Rect r = wheel->gameObject().GetComponent<platform::RectTransform>()->WorldRect();
        // Four tenths of the shorter side keeps the finger inside the rim: on a wheel 200 across
        // it moves at 80 from the centre.
        const float radius = 0.4f * std::min(r.width, r.height);
        // 0 degrees is the point with the greatest y and 90 the one with the greatest x.
        auto around = [&](double degrees) {
            const double a = degrees * 3.14159265358979 / 180;
            return Vec2{r.center().x + radius * float(std::sin(a)),
                        r.center().y + radius * float(std::cos(a))};
        };
        const int finger = 0;
        double angle = dice_.Uniform(-180, 180);
        const int turns = 1 + dice_.Below(6);
        Describe("turn the wheel", Format("from %.0f deg, %.0f turns", angle, turns));
        Vec2 at = around(angle);
        run_->Down(finger, at);
        run_->Frame();
        for (int i = 0; i < turns; ++i) {
            // The angle adds up without being wrapped, so several turns one way can take the wheel
            // past a full circle.
            angle += dice_.Uniform(-120, 120);
            // Slide draws a straight line, so a 120 degree turn passes at half the radius from the
            // centre instead of following the rim.
            at = Slide(finger, at, around(angle), 1 + dice_.Below(6));
            run_->Play(dice_.Uniform(0, 2));
        }
        run_->Up(finger, at);
        run_->Frame();
    }

    void Throttle() {
        platform::GameObject* lever = run_->Find("HUD/Drive/Throttle");
        if (!lever || !lever->activeInHierarchy()) {
            Tap();
            return;
        }
        DragOn(*lever, "drag the throttle");
    }

    // A finger pressed on the widget, dragged to a few places on and beyond it, and lifted.
    void DragOn(platform::GameObject& widget, const std::string& what) {
        auto* rect = widget.GetComponent<platform::RectTransform>();
        if (!rect) {
            Tap();
            return;
        }
        const platform::Rect r = rect->WorldRect();
        // Reaches a fifth of the size beyond each edge: a widget 100 wide at x 50 gets points from
        // 30 to 170. This tries a control with the finger gone off it.
        auto somewhere = [&] {
            return Vec2{float(r.x + r.width * dice_.Uniform(-0.2, 1.2)),
                        float(r.y + r.height * dice_.Uniform(-0.2, 1.2))};
        };
        const int finger = 1;
        // The press itself starts within the widget's rectangle; only the later moves may leave
        // it.
        Vec2 at{float(r.x + r.width * dice_.Uniform(0, 1)), float(r.y + r.height * dice_.Uniform(0, 1))};
        const int moves = 1 + dice_.Below(5);
        Describe("drag", what + Format(" from (%.0f, %.0f)", at.x, at.y));
        run_->Down(finger, at);
        run_->Frame();
        for (int i = 0; i < moves; ++i) {
            at = Slide(finger, at, somewhere(), 1 + dice_.Below(6));
            run_->Play(dice_.Uniform(0, 1.5));
        }
        run_->Up(finger, at);
        run_->Frame();
    }

    // A finger drawn across the screen.
    void Drag() {
        const int finger = 6;
        Vec2 at = RandomPoint();
        Describe("swipe", Format("from (%.0f, %.0f)", at.x, at.y));
        run_->Down(finger, at);
        run_->Frame();
        for (int moves = 1 + dice_.Below(4); moves > 0; --moves) {
            at = Slide(finger, at, RandomPoint(), 1 + dice_.Below(10));
        }
        run_->Up(finger, at);
        run_->Frame();
    }

    // One key, or two together, held for a while.
    void Keys() {
        // The second key may be the same as the first, which then goes down twice and up twice.
        std::vector<std::string> keys{dice_.Pick(kKeys)};
        if (dice_.Chance(0.2)) {
            keys.push_back(dice_.Pick(kKeys));
        }
        const double hold = dice_.Chance(0.6) ? dice_.Uniform(0, 0.3) : dice_.Uniform(0.3, 4);
        std::string names;
        for (const std::string& k : keys) {
            names += (names.empty() ? "" : "+") + k;
            run_->engine().input().FeedKey(k, true);
        }
        Describe("key", names + Format(" held %.2f s", hold));
        run_->Frame();
        run_->Play(hold);
        // Every key fed down above is fed up here, so none stays held into the next step.
        for (const std::string& k : keys) {
            run_->engine().input().FeedKey(k, false);
        }
        run_->Frame();
    }

    // Hands off: the game runs on by itself (long enough, now and then, for fuel to run out).
    void Wait() {
        const double roll = dice_.Unit();
        // Three waits in four last up to 5 s, about one in five up to 30 and three in a hundred up
        // to 150. The cap is the time left plus 1 s: with 10 s to go, a wait of 100 becomes 11,
        // enough to end the run.
        const double seconds =
            std::min(settings_.playedSeconds - tally_.played + 1, roll < 0.75   ? dice_.Uniform(0.1, 5)
                                                                  : roll < 0.97 ? dice_.Uniform(5, 30)
                                                                                : dice_.Uniform(30, 150));
        Describe("wait", Format("%.1f s", seconds));
        run_->Play(seconds);
    }

    // A careful player's voyage through the level from where the ship lies, with the HUD's own
    // wheel and lever; it gets levels completed, so the complete screen and its NEXT come up.
    void Sail() {
        auto* hud = game::IngameUiManager::instance.get();
        auto* wheel = platform::SteeringWheel::Current();
        // A voyage needs a level in normal play: a ship, no game over, no pause panel, the clock
        // at normal speed, the stop button, an active wheel and a route to follow. Otherwise the
        // step becomes a press, which may bring such a state about.
        const bool ready = hud && hud->playerObj && !hud->isGameOver && hud->camCount == 0 &&
                           !run_->Active("HUD/PausePanel") && hud->MainViewScroll &&
                           hud->MainViewScroll->gameObject().activeInHierarchy() && wheel &&
                           wheel->gameObject().activeInHierarchy() && run_->engine().time().timeScale == 1 &&
                           run_->ButtonCalling("OnButtonClick", "stopBtn") &&
                           !scenario::RoutePoints(run_->engine()).empty();
        if (!ready) {
            Press();
            return;
        }
        // The voyage holds on to the level's ship: no scene change may be on its way (a press
        // on the game manager's delayed change just before a jump lands in the next scene).
        const auto* manager = game::GameManager::instance.get();
        if (run_->engine().HasPendingLoad() ||
            (manager && run_->engine().routines().IsRunning(manager->handle(), "changeScene"))) {
            // Waiting lets the change on its way go through; a later step may sail.
            Wait();
            return;
        }
        const double seconds = dice_.Uniform(40, 220);
        Describe("sail", Format("for up to %.0f s", seconds));
        const scenario::VoyageResult result =
            scenario::Voyage(*run_, run_->engine().prefs().GetInt("TruckID", 0)).Sail(seconds);
        // A voyage that ran out of time is counted only as a sail, so the two counts show how
        // often one was completed.
        if (result.cameToRest) {
            ++report_.actions["sail to rest in the berth"];
        }
    }

    // Straight into any scene of the build, the developer scenes included.
    void Jump() {
        const std::string& scene = dice_.Pick(scenes_);
        Describe("load", scene);
        // A digit must follow the word: "Level12" stores 12, while a name such as "LevelMenu"
        // stores nothing. The size is tested first so that there is a character to look at.
        if (scene.rfind("Level", 0) == 0 && scene.size() > 5 &&
            std::isdigit(static_cast<unsigned char>(scene[5]))) {
            // Stored before the load, so the level number already agrees with the scene when it
            // starts.
            game::LevelSelectionScript::StoreLevel(std::stoi(scene.substr(5)));
        } else if (scene == "Loading" && game::LevelSelectionScript::levelIndexNo < 1) {
            // The loading scene goes by the stored level, so a number from 1 to 9 is made up when
            // none has been chosen.
            game::LevelSelectionScript::StoreLevel(1 + dice_.Below(9));
        }
        // As the game's own scene changes do: a paused or slowed game is set going first.
        run_->engine().time().timeScale = 1;
        run_->Load(scene);
        // The load is carried out in this frame, so the check after the step already looks at the
        // new scene.
        run_->Frame();
    }

    // Moves a held finger to `to` over `frames` frames; returns where it ends.
    Vec2 Slide(int finger, Vec2 from, Vec2 to, int frames) {
        // Starts at 1 because the finger is already at the starting point, and t is exactly 1 on
        // the last frame. With 0 frames the finger would not move, so callers ask for at least
        // one.
        for (int i = 1; i <= frames; ++i) {
            const float t = float(i) / float(frames);
            run_->Move(finger, from + (to - from) * t);
            run_->Frame();
        }
        return to;
    }

    Vec2 RandomPoint() {
        const auto& input = run_->engine().input();
        // Both coordinates follow the current screen size. Braces are evaluated left to right, so
        // x is drawn before y.
        return {float(dice_.Uniform(0, input.ScreenWidth())), float(dice_.Uniform(0, input.ScreenHeight()))};
    }

    void Describe(const std::string& kind, const std::string& detail = "") {
        // Counts by kind alone, so the summary groups actions whatever their details. A step that
        // falls back on another action is counted as that one.
        ++report_.actions[kind];
        action_ = kind + (detail.empty() ? "" : " " + detail) + " in " + run_->Scene();
        // Overwrites the text the crash handler reads, so it has to be called before the action it
        // names. Longer text is cut to fit the buffer.
        std::snprintf(g_lastStep, sizeof g_lastStep, "seed %llu step %llu (%.1f s played): %s",
                      static_cast<unsigned long long>(settings_.seed),
                      static_cast<unsigned long long>(report_.steps), tally_.played, action_.c_str());
        if (settings_.trace) {
            std::fprintf(stderr, "soak: %s, time scale %g\n", g_lastStep, run_->engine().time().timeScale);
        }
    }

    // --- what is checked after every step ------------------------------------------------
    void Check() {
        // The loading screen moves on by itself within seconds.
        if (run_->Scene() == "Loading" && run_->SecondsInScene() > kLongestLoading) {
            // Raised again after every step while the screen stays up; only the numbers differ, so
            // Note folds these into one finding with a rising count.
            Note("stuck", Format("the loading screen is still up after %.0f s (time scale %g)",
                                 run_->SecondsInScene(), run_->engine().time().timeScale));
        }
        for (const std::string& bad : NonFiniteState(run_->engine().world())) {
            Note("non-finite", bad);
        }
        // Taking the lines also removes them, so each is charged to the step in which it was
        // logged.
        for (const platform::LogLine& line : platform::TakeLoggedProblems()) {
            if (!ExplainedByInput(line)) {
                Note("log", std::string(line.level == platform::LogLevel::Error ? "error: " : "warning: ") +
                                line.text);
            }
        }
    }

    void Note(const std::string& kind, const std::string& text) {
        // The kind is part of the key, so the same words from two different checks stay apart.
        // Names that differ only in a number, such as two numbered objects, share one finding.
        const std::string key = kind + ": " + Shape(text);
        auto seen = seen_.find(key);
        if (seen != seen_.end()) {
            ++report_.findings[seen->second].count;
            return;
        }
        // Holds the place the finding is about to take. An index stays right when the vector grows
        // and moves its elements.
        seen_[key] = report_.findings.size();
        // Step, time and action are those of the first sighting, which is where a replay of the
        // seed should look; later ones only raise the count.
        report_.findings.push_back({kind, text, report_.steps, tally_.played, action_, 1});
        std::fprintf(stderr, "soak: finding at seed %llu step %llu (%.1f s played, %s): %s: %s\n",
                     static_cast<unsigned long long>(settings_.seed),
                     static_cast<unsigned long long>(report_.steps), tally_.played, action_.c_str(),
                     kind.c_str(), text.c_str());
    }

    SoakSettings settings_;
    Dice dice_;
    std::vector<std::string> scenes_;
    scenario::PrefsFolder prefs_;
    Tally tally_;
    // Declared after the prefs folder and the tally it uses, so it is destroyed before them.
    std::unique_ptr<SoakRun> run_;
    SoakReport report_;
    // Stands in findings made before the first step has described itself, such as a failed start.
    std::string action_ = "(launch)";
    std::map<std::string, size_t> seen_;
};

} // namespace

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(TIDEWAY_SOURCE_CONTENT) + "/scenes")) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    // A directory is listed in no fixed order, and Jump picks by index, so without sorting a seed
    // could load different scenes on another machine.
    std::sort(names.begin(), names.end());
    return names;
}

SoakReport SoakPlayer::Run() {
    // Each call plays a new session from the same settings, so nothing is carried over from an
    // earlier run.
    return Session(settings_).Run();
}

std::string SoakReport::Summary() const {
    std::string out = Format("soak seed %.0f: %.0f s played (%.2f h), ", double(seed), playedSeconds,
                             playedSeconds / 3600) +
                      Format("%.0f s of game time (%.2f h), ", gameSeconds, gameSeconds / 3600) +
                      std::to_string(steps) + " steps, " + std::to_string(launches) + " launches\n";
    out += "  scene: visits, minutes played, minutes of game time\n";
    // The maps are ordered by name, which keeps the summaries of two runs easy to compare.
    for (const auto& [name, s] : scenes) {
        out += "    " + name +
               Format(": %.0f, %.1f, %.1f\n", s.visits, s.playedSeconds / 60, s.gameSeconds / 60);
    }
    out += "  scene changes the game made:";
    for (const auto& [move, n] : moves) {
        out += " " + move + " " + std::to_string(n) + ";";
    }
    out += "\n  actions:";
    for (const auto& [name, n] : actions) {
        out += " " + name + " " + std::to_string(n) + ";";
    }
    out += Format("\n  peak resident memory %.0f MiB; over the run: ", double(peakResidentBytes >> 20)) +
           memoryProfile + "\n";
    if (findings.empty()) {
        out += "  findings: none\n";
    }
    // Findings appear in the order they were first seen, each with its first text and the number
    // of times it came up.
    for (const Finding& f : findings) {
        out += "  finding (" + f.kind + ", seen " + std::to_string(f.count) + " times, first at step " +
               std::to_string(f.step) + Format(", %.1f s played, ", f.played) + f.action + "): " + f.text +
               "\n";
    }
    return out;
}

} // namespace soak
