// The console in a web page: the VGA's text mode drawn on one <canvas>,
// keys from the page. Built only for the browser (Emscripten); the program
// waits in the browser's own event loop through Asyncify, so that a page at
// rest does no work. Only canvas.cpp talks to the page's script.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/text_mode_picture.h"

namespace platform {

// Shows the grid in the page's canvas, scaled sharp to the largest 4:3
// rectangle that fits, on black; a frame is drawn only when the picture or a
// character's visible blink changes. The cursor is the page's small canvas
// above the screen's, given its cell's pixels in both phases from here and
// blinking by itself. Keys come from the page as the window delivers them;
// Ctrl-C raises Interrupted(SIGINT). Only one may exist at a time.
class CanvasBackend final : public Backend {
public:
    explicit CanvasBackend(const Font& font);
    ~CanvasBackend() override;
    CanvasBackend(const CanvasBackend&) = delete;
    CanvasBackend& operator=(const CanvasBackend&) = delete;

    void show(const Screen& screen) override;
    int read_key() override;
    bool key_waiting() override;
    void wait(int milliseconds) override;

    struct Page;

private:
    Page* page_;
};

// Where the page's data keeps the screen's 256 glyphs: 16 bytes each, one
// byte per dot row, the leftmost dot in bit 7.
inline constexpr const char* browser_font_path = "/game/vomp.font";

// Called after every key that a program reads, with the screen on which it
// was read.
void set_key_watcher(std::function<void(const Screen&, int)> watcher);

// Work that the page asks for (loading a player's file) runs on the
// program's own stack, between keys, so that it may wait for the browser's
// storage as the program's writes do. Posted by the page's calls; run by
// the backend while the program waits, and by serve_page_tasks.
void post_page_task(std::function<void()> task);
// Sleeps in the browser and runs posted tasks, for ever: what is left to do
// once the programs have ended and their last screen stays on show.
[[noreturn]] void serve_page_tasks();

}  // namespace platform
