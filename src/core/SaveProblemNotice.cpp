#include "core/SaveProblemNotice.h"

#include "core/Toast.h"

namespace game {

using namespace platform;

void SaveProblemNotice::Reflect(Registrar<SaveProblemNotice>&) {}

void SaveProblemNotice::Update() {
    if (shownThisRun_) {
        SetEnabled(false); // nothing more to watch for in this run
        return;
    }
    const std::string problem = Prefs().SaveProblem();
    if (problem.empty()) {
        return;
    }
    shownThisRun_ = true;
    SetEnabled(false);
    // Low on the screen and narrow: clear of the dialogues, of the HUD's gauges along the top,
    // and (on a 4:3 screen too) of the wheel and the stop button in the bottom corners.
    Toast::Show(kCanvasName, "Progress can't be saved:\n" + problem, kSeconds, {{520, 110}, 32, 72, "BarRound"});
}

} // namespace game
