// The garage's close-range camera: it circles a ship model so the player can look at it from
// every side. One finger turns it round the model, two fingers pinch it nearer or farther (and
// the desktop's mouse wheel zooms), and the pitch stays between a low and a high bound so the
// model never slips under the floor or is seen straight from above. Put it on the object that
// carries the Camera; it places the camera only while `canDrag` is on, which DragCamera
// switches from the garage's buttons, so the camera stays put while a menu covers the model.
#pragma once

#include "platform/Behaviours.h"
#include "platform/input/Touch.h"

namespace game {

class CameraMove : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> target; // the model circled
    float distance = 30;
    // How far the camera goes towards its orbit point each frame: 0 stays, 1 or more sits on it.
    int cameraSpeed = 5;
    float xSpeed = 175; // yaw per pixel of drag, in fiftieths of a degree
    float ySpeed = 75;  // pitch per pixel of drag, in fiftieths of a degree
    float pinchSpeed = 0;
    int yMinLimit = 10; // pitch bounds, degrees
    int yMaxLimit = 80;
    float minDistance = 0.5f;
    float maxDistance = 1.5f;
    bool canDrag = false;
    float newXValue = -15; // the yaw the garage opens on, once the scene has settled
    float yOffset = 0;     // raises the point circled above the model's origin

    static void Reflect(platform::Registrar<CameraMove>& r);

    void Start() override;
    void LateUpdate() override;

private:
    platform::Routine StartRoutine();
    void Zoom(platform::Input& input);
    void Turn(platform::Input& input);
    void Pinch(platform::Input& input);
    void Place();

    float lastDist = 0; // pixels between the two fingers in the previous pinch frame
    float curDist = 0;
    float x = 0; // yaw, degrees
    float y = 0; // pitch, degrees
    platform::Touch touch;
};

} // namespace game
