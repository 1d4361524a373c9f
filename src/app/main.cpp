// The game binary: a window, or headless for tests and automation.
#include "app/App.h"

int main(int argc, char** argv) {
    app::App game;
    if (int code = game.Init(argc, argv); code >= 0) {
        return code;
    }
    while (game.Iterate()) {
    }
    return game.Quit();
}
