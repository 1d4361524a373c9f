// The game in a browser page. The page's script starts main once the first data package is in
// and the saves are read; from then on the browser's main loop runs one frame per display
// refresh, and the page's script reaches the game through the functions below.
#include "app/App.h"

#include <emscripten/emscripten.h>
#include <string>

namespace {

app::App* g_game = nullptr;

void Frame() {
    if (!g_game->Iterate()) {
        emscripten_cancel_main_loop();
        g_game->Quit();
        EM_ASM({ Module.tideway.ended(); });
    }
}

} // namespace

extern "C" {

// The driver's protocol for the page's script: one request line in, its answer back. The answer
// stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tideway_request(const char* line) {
    static std::string answer;
    answer = g_game != nullptr ? g_game->AnswerRequest(line ? line : "")
                               : std::string(R"({"ok":false,"error":"the game has not started"})");
    return answer.c_str();
}

// The voice package has arrived.
EMSCRIPTEN_KEEPALIVE int tideway_voices_ready() {
    return g_game != nullptr ? g_game->RegisterVoices() : 0;
}
}

int main() {
    static app::App game;
    g_game = &game;
    // The first package mounts the game's folders under /tideway, laid out as beside a desktop binary.
    char program[] = "/tideway/tideway";
    char dataFlag[] = "--data-dir";
    char dataDir[] = "/tideway/content";
    char* argv[] = {program, dataFlag, dataDir, nullptr};
    if (int code = game.Init(3, argv); code >= 0) {
        EM_ASM({ Module.tideway.failed($0); }, code);
        return code;
    }
    EM_ASM({ Module.tideway.started(); });
    // 0: at the display's own rate, through requestAnimationFrame.
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
