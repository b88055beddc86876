#include "platform/canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/browser_keys.h"
#include "platform/cp437.h"
#include "platform/io_error.h"
#include "platform/owed_pauses.h"
#include "platform/run.h"
#include "platform/run_attached.h"
#include "platform/sharp_scale.h"
#include "platform/terminal.h"
#include "platform/textfile.h"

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

// A rectangle of RGBA pixels, its rows `pitch` bytes apart from `pixels`
// on, onto the canvas at x, y. A canvas whose size was set is black, so a
// new size needs only the picture's own rectangle.
EM_JS(void, page_put_pixels, (const std::uint8_t* pixels, int pitch, int x, int y, int width, int height), {
    if (!Module.vompContext) Module.vompContext = Module.canvas.getContext('2d', {alpha: false});
    var picture = Module.vompContext.createImageData(width, height);
    for (var row = 0; row < height; ++row) {
        var start = pixels + row * pitch;
        picture.data.set(HEAPU8.subarray(start, start + width * 4), row * width * 4);
    }
    Module.vompContext.putImageData(picture, x, y);
});

// The cursor: shown or not, its rectangle in the canvas's pixels, and that
// rectangle's RGBA pixels with the cursor and without; `elapsed` is the
// display's age in ms, on which the VGA's blink counter runs. The page
// blinks it by itself above the canvas, so that a screen at rest leaves the
// program asleep and the canvas as it is.
EM_JS(void, page_show_cursor, (int shown, int x, int y, int width, int height, const std::uint8_t* with_cursor,
                                const std::uint8_t* without_cursor, double elapsed), {
    var size = width * height * 4;
    Module.vompPage.showCursor(Module, shown, x, y, width, height,
                               shown ? HEAPU8.slice(with_cursor, with_cursor + size) : null,
                               shown ? HEAPU8.slice(without_cursor, without_cursor + size) : null, elapsed);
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

// The cursor as the page shows it: where, and its pixels in both phases.
struct CursorPicture {
    bool shown = false;
    Rectangle region;  // in the canvas's pixels
    std::vector<std::uint8_t> with_cursor, without_cursor;
    friend bool operator==(const CursorPicture&, const CursorPicture&) = default;
};

}  // namespace

struct CanvasBackend::Page {
    Font font;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Screen latest;             // the grid as the program last showed it
    Showing drawn;             // what the picture shows; never the cursor
    bool drawn_is_current = false;
    TextModePicture picture;   // what the canvas shows
    CursorPicture cursor;      // the cursor as the page shows it
    bool cursor_sent = false;  // and whether the page has it since the last new size
    int canvas_width = 0;
    int canvas_height = 0;
    Rectangle fitted;          // the picture's place on the canvas
    // The picture scaled to the fitted rectangle: RGBA, its rows
    // fitted.width pixels long.
    std::unique_ptr<std::uint8_t[]> scaled;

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
    // Scales the picture into `scaled` in the region (its pixels).
    void scale(const Rectangle& region) {
        scale_sharp(picture, fitted.width, fitted.height, region, PixelFormat::rgba_bytes, scaled.get(),
                    fitted.width * 4);
    }
    // Scales the picture's dots in `dots` into `scaled` and puts them on the canvas.
    void put_dots(Rectangle dots);
    std::uint8_t* scaled_at(const Rectangle& region) const {
        return scaled.get() + (static_cast<std::ptrdiff_t>(region.y) * fitted.width + region.x) * 4;
    }
    // The rectangle's pixels of `scaled`, packed.
    std::vector<std::uint8_t> scaled_copy(const Rectangle& region) const;
    void place_cursor();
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

void CanvasBackend::Page::put_dots(Rectangle dots) {
    const Rectangle region = scaled_region(dots, fitted.width, fitted.height);
    if (region.width == 0 || region.height == 0) return;
    scale(region);
    page_put_pixels(scaled_at(region), fitted.width * 4, fitted.x + region.x, fitted.y + region.y, region.width,
                    region.height);
}

std::vector<std::uint8_t> CanvasBackend::Page::scaled_copy(const Rectangle& region) const {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(region.width) * region.height * 4);
    for (int row = 0; row < region.height; ++row) {
        const std::uint8_t* from = scaled_at({region.x, region.y + row, 0, 0});
        pixels.insert(pixels.end(), from, from + region.width * 4);
    }
    return pixels;
}

// The cursor's pixels are the picture's own, scaled as the rest: its cell
// drawn with the cursor and without, so that its edges blend as the dots'.
void CanvasBackend::Page::place_cursor() {
    CursorPicture mark;
    mark.shown = cursor_visible(latest);
    if (mark.shown) {
        const Rectangle dots = cursor_dots(latest);
        const Rectangle region = scaled_region(dots, fitted.width, fitted.height);
        mark.region = {fitted.x + region.x, fitted.y + region.y, region.width, region.height};
        mark.without_cursor = scaled_copy(region);
        const Showing blinking_on{latest, {drawn.phases.characters_shown, true}};
        render_changes(drawn, blinking_on, font, picture);
        scale(region);
        mark.with_cursor = scaled_copy(region);
        render_changes(blinking_on, drawn, font, picture);
        scale(region);
    }
    if (cursor_sent && mark == cursor) return;
    cursor = std::move(mark);
    cursor_sent = true;
    page_show_cursor(cursor.shown, cursor.region.x, cursor.region.y, cursor.region.width, cursor.region.height,
                     cursor.with_cursor.data(), cursor.without_cursor.data(),
                     static_cast<double>(elapsed_milliseconds()));
}

bool CanvasBackend::Page::change_pending() const {
    const bool resized = page_canvas_width() != canvas_width || page_canvas_height() != canvas_height;
    const bool same_grid = drawn_is_current && std::memcmp(&drawn.screen, &latest, sizeof(Screen)) == 0;
    return !same_grid || phases_now() != drawn.phases || resized;
}

void CanvasBackend::Page::draw_when_due() {
    const PaceClock::time_point now = PaceClock::now();
    if (!pauses.owing(now) && now - last_frame >= frame_interval) draw();
}

// A frame only when the grid, the characters' blink or the canvas's size
// changed what shows, and then only the cells that changed. The picture
// leaves the cursor out: the page blinks it.
void CanvasBackend::Page::draw() {
    const int width = page_canvas_width();
    const int height = page_canvas_height();
    if (width <= 0 || height <= 0 || !change_pending()) return;
    last_frame = PaceClock::now();
    const Showing now{latest, phases_now()};
    if (width != canvas_width || height != canvas_height || !drawn_is_current) {
        canvas_width = width;
        canvas_height = height;
        fitted = fit_four_by_three(width, height);
        scaled.reset(new std::uint8_t[static_cast<std::size_t>(fitted.width) * fitted.height * 4]);
        render_text_mode(now.screen, font, now.phases, picture);
        // In bands of five text rows: the browser compiles its faster code
        // for the scaling once it has run a while, and takes it at the next call.
        constexpr int band = 5 * cell_height;
        for (int top = 0; top < picture_height; top += band) put_dots({0, top, picture_width, band});
        cursor_sent = false;
    } else {
        for (const Rectangle& dots : render_changes(drawn, now, font, picture)) put_dots(dots);
    }
    drawn = now;
    drawn_is_current = true;
    place_cursor();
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
    Font font;
    try {
        const std::string bytes = read_whole_file(path, sizeof font.glyphs);
        if (bytes.size() != sizeof font.glyphs) return std::nullopt;
        std::memcpy(font.glyphs.data(), bytes.data(), bytes.size());
    } catch (const IoError&) {
        return std::nullopt;
    }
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
