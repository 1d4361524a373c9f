#include "cameras/CabinCanvasManager.h"

namespace game {

using namespace platform;

void CabinCanvasManager::Reflect(Registrar<CabinCanvasManager>& r) {
    r.Field<&CabinCanvasManager::cabin_cams>("cabin_cams");
}

void CabinCanvasManager::Start() {
}

} // namespace game
