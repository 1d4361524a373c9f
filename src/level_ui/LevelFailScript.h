// The level-failed screen: neutral throttle, the reason the HUD left, its panel and buttons
// popping in, the failure sound, and "RETRY", "HOME" and "NEXT" (the garage).
#pragma once

#include "platform/Behaviours.h"
#include "platform/ui/Text.h"

#include <string>

namespace game {

class IngameUiManager;

class LevelFailScript : public platform::Behaviour {
public:
    using ObjectRef = platform::Ref<platform::GameObject>;

    ObjectRef levelfailedPopUp;
    ObjectRef retryBtn;
    ObjectRef homeBtn;
    platform::Ref<platform::Text> levelFailedText;
    static inline platform::Ref<LevelFailScript> instance;

    static void Reflect(platform::Registrar<LevelFailScript>& r);

    void OnEnable() override;
    void Start() override;

    void OnButtonClick(std::string _str);
    void showLevelfailedText(std::string text);

private:
    void PopIn(const ObjectRef& object, const char* field, float delay, const char* ease);
};

} // namespace game
