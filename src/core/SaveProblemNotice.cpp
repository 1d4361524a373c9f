#include "core/SaveProblemNotice.h"

#include "core/Toast.h"

namespace game {

using namespace platform;

void SaveProblemNotice::Reflect(Registrar<SaveProblemNotice>&) {}

void SaveProblemNotice::Update() {
    if (shownThisRun_) {
        return;
    }
    const std::string problem = Prefs().SaveProblem();
    if (problem.empty()) {
        return;
    }
    shownThisRun_ = true;
    Toast::Show(kCanvasName, "Progress can't be saved: " + problem, kSeconds, {{1200, 150}, 40});
}

} // namespace game
