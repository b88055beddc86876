/*
 * Puts a headless console, scripted keys and draws, a fixed date and a temporary folder in place
 * for each test, and takes them out again afterwards. SetUp hands the platform pointers to members
 * of the fixture, so TearDown must withdraw them before the fixture is gone. A run turns the end
 * of the scripted keys into a false result, while other exceptions pass through. The failing file
 * operations are plain functions in a table, which reach the living FailingFileOperations object
 * through a file-level pointer, so one such object can be in use at a time.
 */
#include "tests/harness/harness.h"

#include "language/language.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/state.h"
#include "platform/textfile.h"

namespace harness {

void ScriptedRandom::expect(std::int32_t bound, std::int32_t value) { draws_.push_back({bound, value}); }

std::string ScriptedRandom::log() const {
    std::string text;
    for (const auto& entry : log_) text += (text.empty() ? "" : " ") + entry;
    return text;
}

// The bound is logged before any check, so the failure messages include it. A wrong bound is
// reported but the scripted value is still returned and the test goes on. An empty script has no
// value to give and throws, which ConsoleTest::run does not catch. A bound of 0 or less uses up a
// scripted draw and gives 0.
std::int32_t ScriptedRandom::draw(std::int32_t bound) {
    log_.push_back(std::to_string(bound));
    if (draws_.empty()) {
        ADD_FAILURE() << "unscripted draw with bound " << bound << " (log: " << log() << ")";
        throw UnscriptedDraw("unscripted draw");
    }
    const Draw next = draws_.front();
    draws_.pop_front();
    EXPECT_EQ(bound, next.bound) << "a draw was made with another bound than scripted (log: " << log() << ")";
    if (bound > 0) {
        EXPECT_TRUE(next.value >= 0 && next.value < bound)
            << "the script gives " << next.value << " for a draw below " << bound << ", which no draw can give";
    }
    return bound <= 0 ? 0 : next.value;
}

void ScriptedRandom::reseed() { log_.push_back("reseed"); }

void ConsoleTest::SetUp() {
    previous_folder_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "vomp-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    std::filesystem::current_path(folder);

    platform::reset_console();
    platform::attach_backend(&keys);
    platform::set_random_source(&draws);
    // Static, so that the pointer given to fix_date stays valid after SetUp returns.
    static const platform::Date fixed{2026, 12, 20};
    platform::fix_date(&fixed);
    game = GameState{};
}

void ConsoleTest::TearDown() {
    platform::attach_backend(nullptr);
    platform::set_random_source(nullptr);
    platform::fix_date(nullptr);
    set_language(Language::finnish);
    forget_untranslated_texts();
    // The process leaves the folder before it is removed; the error code keeps a failed removal
    // from throwing.
    std::filesystem::current_path(previous_folder_);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void ConsoleTest::start_case() {
    platform::reset_console();
    // Assigned in place, so the pointers attached in SetUp still point at these members and need
    // no attaching again.
    keys = platform::HeadlessBackend{};
    draws = ScriptedRandom{};
    game = GameState{};
}

bool ConsoleTest::run(const std::function<void()>& program) {
    try {
        program();
        return true;
    } catch (const platform::ScriptEnded&) {
        return false;
    }
}

std::string ConsoleTest::row(int number) const { return platform::row_text(platform::screen(), number); }

std::string ConsoleTest::text_at(int column, int number, int length) const {
    return platform::text_at(platform::screen(), column, number, length);
}

::testing::AssertionResult ConsoleTest::shows(int column, int number, std::string_view text) const {
    const std::string found = text_at(column, number, static_cast<int>(platform::utf8_length(text)));
    if (found == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at column " << column << ", row " << number << " expected \"" << text
                                         << "\" but the screen shows \"" << found << "\"\nrow " << number << ": \""
                                         << row(number) << "\"";
}

int ConsoleTest::attribute_at(int column, int number) const {
    return platform::screen().at(column, number).attribute;
}

std::string ConsoleTest::screen_text() const { return platform::screen_text(platform::screen()); }

void ConsoleTest::write_file(const std::string& name, std::string_view bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller goes on.
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string ConsoleTest::read_file(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ConsoleTest::file_exists(const std::string& name) const { return std::filesystem::exists(folder / name); }

// "a\r\nb" gives a and b, and "a\r\n" gives a alone, with no empty line after it. A lone "\n" does
// not split a line, and empty input gives no lines.
std::vector<std::string> crlf_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_fixture(std::string_view path_in_tests) {
    const std::filesystem::path tests_folder = std::filesystem::path(__FILE__).parent_path().parent_path();
    std::ifstream in(tests_folder / path_in_tests, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int io_error_of(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const platform::IoError& error) {
        return error.code();
    }
    return 0;
}

int io_error_with_file_size_limit(std::size_t bytes, const std::function<void()>& operation) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; when it is ignored, a write past the limit fails with
    // EFBIG instead. The hard limit is left as it was, so the soft one can be raised again without
    // privileges.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int code = io_error_of(operation);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    return code;
}

namespace {

FailingFileOperations* failing_operations = nullptr;

bool injected_failure(const char* name) { return failing_operations->fails(name); }

int failing_create(char* name_template) { return injected_failure("create") ? -1 : ::mkstemp(name_template); }
// A caller that writes on after each short write sends 150 bytes as 64, 64 and 22, which are three
// operations for fail_at to count.
ssize_t failing_write(int descriptor, const void* bytes, std::size_t count) {
    return injected_failure("write") ? -1 : ::write(descriptor, bytes, std::min<std::size_t>(count, 64));
}
int failing_sync(int descriptor) { return injected_failure("sync") ? -1 : ::fsync(descriptor); }
int failing_close(int descriptor) {
    // A close that fails still frees the descriptor, as on Linux.
    if (injected_failure("close")) {
        ::close(descriptor);
        return -1;
    }
    return ::close(descriptor);
}
int failing_rename(const char* from, const char* to) { return injected_failure("rename") ? -1 : ::rename(from, to); }
int failing_open_folder(const char* path) {
    return injected_failure("open folder") ? -1 : ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

constexpr platform::FileOperations failing_table = {failing_create, failing_write,  failing_sync,
                                                    failing_close,  failing_rename, failing_open_folder};

}  // namespace

FailingFileOperations::FailingFileOperations() {
    failing_operations = this;
    platform::set_file_operations(&failing_table);
}

FailingFileOperations::~FailingFileOperations() {
    // The table goes first, since its functions use the pointer without a null check.
    platform::set_file_operations(nullptr);
    failing_operations = nullptr;
}

void FailingFileOperations::fail_at(int operation, int system_error) {
    fail_at_ = operation;
    fail_folder_sync_ = false;
    system_error_ = system_error;
    log_.clear();
}

void FailingFileOperations::fail_folder_sync(int system_error) {
    fail_at(0, system_error);
    // Set after the call to fail_at, which clears it.
    fail_folder_sync_ = true;
}

// The log is also the counter: after fail_at(3) the third name logged fails, and 0 never matches,
// as the log then has at least one entry. Both the file's and the folder's sync are named "sync";
// the folder's is known by the "open folder" just before it, so that entry must be looked at
// before this name is logged.
bool FailingFileOperations::fails(const char* name) {
    if (before_each) before_each();
    const bool folder_sync = fail_folder_sync_ && std::string_view(name) == "sync" && !log_.empty() &&
                             log_.back() == "open folder";
    log_.emplace_back(name);
    if (static_cast<int>(log_.size()) != fail_at_ && !folder_sync) return false;
    // Set last, so that nothing done in before_each or by the log can change it.
    errno = system_error_;
    return true;
}

}  // namespace harness
