#include "cameras/CabinTouchControls.h"

namespace game {

using namespace platform;

void CabinTouchControls::Reflect(Registrar<CabinTouchControls>& r) {
    r.Field<&CabinTouchControls::stopBtn>("stopBtn")
        .Field<&CabinTouchControls::hornBtn>("hornBtn")
        .Field<&CabinTouchControls::throttle>("throttle")
        .Field<&CabinTouchControls::root>("root")
        .Field<&CabinTouchControls::throttleFinger>("throttleFinger")
        .Field<&CabinTouchControls::corners>("corners")
        .Method<&CabinTouchControls::Release>("Release");
}

void CabinTouchControls::Init(platform::Button* stop, platform::Button* horn, platform::Scrollbar* lever) {
}

void CabinTouchControls::Update() {
}

void CabinTouchControls::OnDisable() {
}

void CabinTouchControls::Release() {
}

} // namespace game
