/*
 * Hides the optional loading pop-up when the scene starts and registers it, with the two shared
 * rating strings, by name.
 */
#include "frontend/ReadXML.h"

namespace game {

using namespace platform;

void ReadXML::Reflect(Registrar<ReadXML>& r) {
    r.Field<&ReadXML::LoadingPopUp>("LoadingPopUp")
        .Static<&ReadXML::rateme_text>("rateme_text")
        .Static<&ReadXML::rateme_id>("rateme_id");
}

void ReadXML::Start() {
    if (GameObject* popUp = LoadingPopUp.get()) {
        popUp->SetActive(false);
    }
}

} // namespace game
