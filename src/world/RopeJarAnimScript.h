// Something hung on a rope that moves for ever from its first frame: it swings on `axis`
// between −Rotatevalue and +Rotatevalue degrees, `time` seconds a leg, or, with `ismoveto`, bobs
// on `moveaxis` between `movefrom` and `moveto`, `movetime` seconds a leg, resting at `movefrom`
// for one leg before it first sets off. Each leg's completion starts the next.
#pragma once

#include <string>

#include "platform/Behaviours.h"

namespace game {

class RopeJarAnimScript : public platform::Behaviour {
public:
    std::string axis;
    float Rotatevalue = 80;
    float time = 1;
    std::string moveaxis;
    bool ismoveto = false;
    float movefrom = 0;
    float moveto = 0;
    float movetime = 0;

    static void Reflect(platform::Registrar<RopeJarAnimScript>& r);

    void Start() override;

    void onComp1();
    void onComp2();
    void onComp3();
    void onComp4();

private:
    void Swing(float degrees, const char* then);
    void Bob(float to, const char* then);
};

} // namespace game
