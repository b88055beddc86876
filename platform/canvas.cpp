#include "platform/canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/browser_keys.h"
#include "platform/cp437.h"
#include "platform/owed_pauses.h"
#include "platform/palette.h"
#include "platform/run.h"
#include "platform/run_attached.h"
#include "platform/sharp_scale.h"
#include "platform/terminal.h"

// ---------------------------------------------------------------- the page's side

// Sleeps in the browser's event loop until the page wakes the program
// (Module.vompWake: a key, a resize, a task) or `timeout` milliseconds pass
// (-1: until woken).
EM_JS(void, page_sleep, (int timeout), {
    Asyncify.handleSleep(function(wake_up) {
        var woken = false;
        var timer = 0;
        var wake = function() {
            if (woken) return;
            woken = true;
            if (timer) clearTimeout(timer);
            Module.vompWake = null;
            wake_up();
        };
        if (timeout >= 0) timer = setTimeout(wake, timeout);
        Module.vompWake = wake;
    });
});

EM_JS(int, page_canvas_width, (), { return Module.canvas.width; });
EM_JS(int, page_canvas_height, (), { return Module.canvas.height; });

// The rectangle x, y, width, height of the canvas-sized RGBA picture at
// `pixels` onto the canvas, through a picture of the rectangle's own size.
EM_JS(void, page_put_pixels, (const std::uint8_t* pixels, int canvas_width, int x, int y, int width, int height), {
    if (!Module.vompContext) Module.vompContext = Module.canvas.getContext('2d', {alpha: false});
    var picture = Module.vompContext.createImageData(width, height);
    for (var row = 0; row < height; ++row) {
        var start = pixels + ((y + row) * canvas_width + x) * 4;
        picture.data.set(HEAPU8.subarray(start, start + width * 4), row * width * 4);
    }
    Module.vompContext.putImageData(picture, x, y);
});

// The cursor: shown or not, its rectangle in the canvas's pixels (fractions
// where the scale puts its edges inside a pixel), its colour 0xRRGGBB. The
// page shows it as an element of its own above the canvas that blinks by
// itself at the VGA's rate, so that a screen at rest leaves the canvas as
// it is.
EM_JS(void, page_show_cursor, (int shown, double x, double y, double width, double height, int colour), {
    Module.vompPage.showCursor(Module, shown, x, y, width, height, colour);
});

namespace platform {

namespace {

std::deque<std::function<void()>>& page_tasks() {
    static std::deque<std::function<void()>> tasks;
    return tasks;
}

void run_page_tasks() {
    while (!page_tasks().empty()) {
        const std::function<void()> task = std::move(page_tasks().front());
        page_tasks().pop_front();
        task();
    }
}

std::function<void(const Screen&, int)>& key_watcher() {
    static std::function<void(const Screen&, int)> watcher;
    return watcher;
}

// The smallest rectangle of dots in which two pictures differ; empty when
// they are the same.
Rectangle changed_dots(const TextModePicture& before, const TextModePicture& after) {
    int top = picture_height, bottom = -1, left = picture_width, right = -1;
    for (int y = 0; y < picture_height; ++y) {
        const std::uint32_t* old_row = &before.pixels[y * picture_width];
        const std::uint32_t* new_row = &after.pixels[y * picture_width];
        if (std::memcmp(old_row, new_row, picture_width * sizeof(std::uint32_t)) == 0) continue;
        top = std::min(top, y);
        bottom = y;
        for (int x = 0; x < picture_width; ++x) {
            if (old_row[x] == new_row[x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (bottom < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The VGA's cursor: the two lowest dot rows of its cell, the cell's width,
// in the cell's foreground colour.
constexpr int cursor_dot_rows = 2;

struct CursorMark {
    bool shown = false;
    double x = 0, y = 0, width = 0, height = 0;
    std::uint32_t colour = 0;
    friend bool operator==(const CursorMark&, const CursorMark&) = default;
};

CursorMark cursor_mark(const Screen& screen, const Rectangle& fitted) {
    CursorMark mark;
    mark.shown = cursor_visible(screen);
    if (!mark.shown) return mark;
    const double dot_width = static_cast<double>(fitted.width) / picture_width;
    const double dot_height = static_cast<double>(fitted.height) / picture_height;
    mark.x = fitted.x + (screen.cursor_column - 1) * cell_width * dot_width;
    mark.y = fitted.y + (screen.cursor_row * cell_height - cursor_dot_rows) * dot_height;
    mark.width = cell_width * dot_width;
    mark.height = cursor_dot_rows * dot_height;
    const Rgb rgb = vga_palette[screen.at(screen.cursor_column, screen.cursor_row).attribute & 0x0F];
    mark.colour = static_cast<std::uint32_t>(rgb.red) << 16 | static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue;
    return mark;
}

}  // namespace

struct CanvasBackend::Page {
    Font font;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Screen latest;             // the grid as the program last showed it
    Screen drawn;              // the grid that the picture shows
    BlinkPhases drawn_phases;  // and the phases it was drawn in; never the cursor
    CursorMark cursor;         // the cursor as the page shows it
    bool drawn_is_current = false;
    TextModePicture picture;   // what the canvas shows
    TextModePicture next_picture;
    std::vector<std::uint8_t> canvas;  // RGBA, the canvas's size
    int canvas_width = 0;
    int canvas_height = 0;

    PaceClock::time_point last_frame{};  // when a frame last changed the canvas or the cursor
    OwedPauses pauses;

    std::deque<int> keys;  // typed, not yet delivered
    bool interrupted = false;

    std::int64_t elapsed_milliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }
    int milliseconds_to_next_blink() const;
    BlinkPhases phases_now() const { return {blink_phases_at(elapsed_milliseconds()).characters_shown, false}; }
    // Whether the grid, the characters' blink or the canvas's size changed
    // what shows since the last frame.
    bool change_pending() const;
    void draw();
    // At most one frame a frame_interval, and none while pauses are owed.
    void draw_when_due();
    static PaceClock::time_point now() { return PaceClock::now(); }
    PaceClock::time_point next_frame() const { return last_frame + frame_interval; }
    // Sleeps until the page wakes the program or `timeout` milliseconds
    // pass, then runs the page's tasks and takes Ctrl-C.
    void collect_events(int timeout) {
        page_sleep(timeout);
        attend();
    }
    void draw_whole(const Rectangle& fitted);
    void place_cursor(const Rectangle& fitted);
    // Runs the page's tasks and takes Ctrl-C.
    void attend();
};

namespace {
// The page outlives the backends: the last screen stays on show, redrawn at
// a new size, after the programs have ended.
CanvasBackend::Page& the_page() {
    static CanvasBackend::Page page;
    return page;
}
bool backend_attached = false;
}  // namespace

// The cursor blinks on the page by itself; only blinking characters wake
// the program.
int CanvasBackend::Page::milliseconds_to_next_blink() const {
    if (!characters_blink_visibly(latest, font)) return -1;
    const std::int64_t now = elapsed_milliseconds();
    return static_cast<int>(std::max<std::int64_t>(next_character_blink(now) - now, 0));
}

void CanvasBackend::Page::place_cursor(const Rectangle& fitted) {
    const CursorMark mark = cursor_mark(latest, fitted);
    if (mark == cursor) return;
    cursor = mark;
    page_show_cursor(mark.shown, mark.x, mark.y, mark.width, mark.height, static_cast<int>(mark.colour));
}

void CanvasBackend::Page::draw_whole(const Rectangle& fitted) {
    std::fill(canvas.begin(), canvas.end(), 0);
    for (std::size_t alpha = 3; alpha < canvas.size(); alpha += 4) canvas[alpha] = 255;
    scale_sharp(picture, fitted.width, fitted.height, {0, 0, fitted.width, fitted.height}, PixelFormat::rgba_bytes,
                canvas.data() + (fitted.y * canvas_width + fitted.x) * 4, canvas_width * 4);
    page_put_pixels(canvas.data(), canvas_width, 0, 0, canvas_width, canvas_height);
}

bool CanvasBackend::Page::change_pending() const {
    const bool resized = page_canvas_width() != canvas_width || page_canvas_height() != canvas_height;
    const bool same_grid = drawn_is_current && std::memcmp(&drawn, &latest, sizeof(Screen)) == 0;
    return !same_grid || phases_now() != drawn_phases || resized;
}

void CanvasBackend::Page::draw_when_due() {
    const PaceClock::time_point now = PaceClock::now();
    if (!pauses.owing(now) && now - last_frame >= frame_interval) draw();
}

// A frame only when the grid, the characters' blink or the canvas's size
// changed what shows, and then only the pixels that changed. The picture
// leaves the cursor out: the page's element shows it.
void CanvasBackend::Page::draw() {
    const int width = page_canvas_width();
    const int height = page_canvas_height();
    if (width <= 0 || height <= 0 || !change_pending()) return;
    const bool resized = width != canvas_width || height != canvas_height;
    const BlinkPhases phases = phases_now();
    last_frame = PaceClock::now();

    render_text_mode(latest, font, phases, next_picture);
    drawn = latest;
    drawn_phases = phases;
    drawn_is_current = true;
    const Rectangle changed = changed_dots(picture, next_picture);
    std::swap(picture, next_picture);
    const Rectangle fitted = fit_four_by_three(width, height);
    if (resized) {
        canvas_width = width;
        canvas_height = height;
        canvas.assign(static_cast<std::size_t>(width) * height * 4, 0);
        draw_whole(fitted);
        place_cursor(fitted);
        return;
    }
    place_cursor(fitted);
    if (changed.width == 0) return;
    const Rectangle region = scaled_region(changed, fitted.width, fitted.height);
    scale_sharp(picture, fitted.width, fitted.height, region, PixelFormat::rgba_bytes,
                canvas.data() + (fitted.y * canvas_width + fitted.x) * 4, canvas_width * 4);
    page_put_pixels(canvas.data(), canvas_width, fitted.x + region.x, fitted.y + region.y, region.width,
                    region.height);
}

void CanvasBackend::Page::attend() {
    run_page_tasks();
    if (interrupted) {
        interrupted = false;
        throw Interrupted(SIGINT);
    }
}

CanvasBackend::CanvasBackend(const Font& font) : page_(&the_page()) {
    if (backend_attached) throw std::logic_error("only one canvas backend may exist at a time");
    page_->font = font;
    page_->keys.clear();
    page_->interrupted = false;
    backend_attached = true;
}

CanvasBackend::~CanvasBackend() { backend_attached = false; }

// While pauses are owed, what the program draws waits until it has caught up.
void CanvasBackend::show(const Screen& screen) {
    page_->latest = screen;
    page_->draw_when_due();
}

int CanvasBackend::read_key() {
    Page& page = *page_;
    page.pauses.end_run();
    for (;;) {
        page.attend();
        page.draw();
        if (!page.keys.empty()) {
            const int code = page.keys.front();
            page.keys.pop_front();
            if (key_watcher()) key_watcher()(page.latest, code);
            return code;
        }
        page_sleep(page.milliseconds_to_next_blink());
    }
}

bool CanvasBackend::key_waiting() {
    page_->attend();
    page_->draw_when_due();
    return !page_->keys.empty();
}

// A pause that ends before the next frame is owed until the frame (or a
// key), and the pauses owed then pass at once: the page wakes once a frame.
void CanvasBackend::wait(int milliseconds) {
    page_->attend();
    pause_on_display(*page_, page_->pauses, milliseconds);
}

void set_key_watcher(std::function<void(const Screen&, int)> watcher) { key_watcher() = std::move(watcher); }

void post_page_task(std::function<void()> task) { page_tasks().push_back(std::move(task)); }

void serve_page_tasks() {
    for (;;) {
        run_page_tasks();
        the_page().draw();
        page_sleep(-1);
    }
}

std::optional<Font> load_glyph_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    Font font;
    if (!file.read(reinterpret_cast<char*>(font.glyphs.data()), sizeof font.glyphs)) return std::nullopt;
    return font;
}

// The one start of both programs in the browser: on the canvas, with the
// exit codes of the terminal. A report goes to the page under the screen.
int run_on_console(int (*program)(), LastScreen) {
    static const std::optional<Font> font = load_glyph_file(browser_font_path);
    if (!font) {
        std::fprintf(stderr, "cannot show the screen: %s is missing\n", browser_font_path);
        return 69;
    }
    CanvasBackend backend(*font);
    return run_attached(backend, program, [] {});
}

}  // namespace platform

// ---------------------------------------------------------------- the page's calls

namespace {
// The page whose program takes keys, or nullptr between programs.
platform::CanvasBackend::Page* keyed_page() { return platform::backend_attached ? &platform::the_page() : nullptr; }
}  // namespace

// A keydown: what the page should do with it (a BrowserKeyAction's number).
// After any call here the page wakes the program.
extern "C" EMSCRIPTEN_KEEPALIVE int vomp_key(const char* key, const char* code, int modifier_bits) {
    const platform::BrowserModifiers modifiers{(modifier_bits & 1) != 0, (modifier_bits & 2) != 0,
                                               (modifier_bits & 4) != 0, (modifier_bits & 8) != 0,
                                               (modifier_bits & 16) != 0};
    const platform::BrowserKey translated = platform::translate_browser_key(key, code, modifiers);
    if (platform::CanvasBackend::Page* active_page = keyed_page()) {
        active_page->keys.insert(active_page->keys.end(), translated.codes.begin(), translated.codes.end());
        if (translated.action == platform::BrowserKeyAction::interrupt) active_page->interrupted = true;
    }
    return static_cast<int>(translated.action);
}

extern "C" EMSCRIPTEN_KEEPALIVE void vomp_text(const char* text) {
    platform::CanvasBackend::Page* active_page = keyed_page();
    if (active_page == nullptr) return;
    const std::vector<int> codes = platform::translate_browser_text(text);
    active_page->keys.insert(active_page->keys.end(), codes.begin(), codes.end());
}

// The screen as the page last showed it, as text: 25 lines of 80
// characters. For the page's readers (assistive technology, its tests).
extern "C" EMSCRIPTEN_KEEPALIVE const char* vomp_screen_text() {
    static std::string text;
    text.clear();
    const platform::Screen& screen = platform::the_page().latest;
    for (int row = 1; row <= platform::screen_rows; ++row) {
        for (int column = 1; column <= platform::screen_columns; ++column) {
            const std::uint8_t code = screen.at(column, row).character;
            platform::append_utf8(text, code == 0 ? U' ' : platform::cp437_to_unicode(code));
        }
        text += '\n';
    }
    return text.c_str();
}
