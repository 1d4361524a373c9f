// The level-selection screen: ten tabs, open up to the saved progress, an information pop-up
// for the tapped level (with a Play button for the levels that exist), and the way on to the
// loading screen or back to the garage. It also holds the one global through which every
// level scene learns which level it is.
#pragma once

#include "frontend/Levels.h"
#include "frontend/PanelSlots.h"
#include "platform/Behaviours.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class LevelSelectionScript : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    // Slots of `levelSelectionUI` the code uses.
    static constexpr int kPopUp = 1, kBackdrop = 2, kFade = 3, kLeaveA = 4, kLeaveB = 5;
    static constexpr int kTabs = 10;
    static constexpr int kPlayableLevels = 6; // 7 … 10 are shown as coming soon

    // The level being played, from 1 (level 1 is the scene "Level1"); 0 before any choice.
    static inline int levelIndexNo = 0;
    // Where the level being played sits in per-level lists (levelIndexNo − 1); −1 before any
    // choice or for a number no level has (the driver may set any).
    static int LevelListIndex() { return levelIndexNo > 0 ? levelIndexNo - 1 : -1; }

    std::vector<ObjectRef> levelSelectionUI = std::vector<ObjectRef>(10);
    std::vector<Levels> levelNo;                                      // indexed by the level number
    std::vector<ObjectRef> levelInfoText = std::vector<ObjectRef>(3); // the pop-up's lines, each with a Text
    std::vector<ObjectRef> levelTab;                                  // index n - 1: level n's locked look
    std::vector<ObjectRef> activeLevel;                               // index n - 1: level n's button
    platform::Ref<platform::Text> coin_text;
    ObjectRef PlayButton;

    static void Reflect(platform::Registrar<LevelSelectionScript>& r);

    // Stores the chosen level where the level scenes and the front end read it.
    static void StoreLevel(int level);

    void Start() override;

    void ProcessLevel(int level) { StoreLevel(level); }
    void buttoClick(std::string btnName);

private:
    void CheckForLevelUnlock();
    void loaderFilling(float newValue);
    void showInfoText();
    void showLevelInfoDummyText();
    void OpenPopUp(bool playable);
    void ClosePopUp();
    void Leave(const std::string& scene);
    // Shows text on every line of the pop-up; `lines` gives line i's text.
    template <class Lines> void FillLines(const Lines& lines);
    platform::GameObject* Slot(int slot);

    PanelSlots slots_{"LevelSelectionScript.levelSelectionUI"};
};

} // namespace game
