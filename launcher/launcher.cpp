/*
 * Starts the game or its sound chooser from an installed tree. The options are parsed first, then
 * the installed files are located and checked, the game folder is filled with the files it lacks,
 * and the launcher moves into it. The choices go to the programs through environment variables,
 * and the programs are run as children or, in a terminal, in the launcher's own place at the end.
 * Steps that can fail mostly return a message, empty on success, which run() prints. Two variables
 * outlive a call: the placing operations in use and the child that signals are passed on to.
 */
#include "launcher/launcher.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>

// Paths of the installed tree relative to the folder of the launcher, and
// the version, given by the build.
#ifndef VOMP_PROGRAMS_FROM_LAUNCHER
#error "VOMP_PROGRAMS_FROM_LAUNCHER must name the programs' folder relative to the launcher's"
#endif
#ifndef VOMP_DATA_FROM_LAUNCHER
#error "VOMP_DATA_FROM_LAUNCHER must name the data folder relative to the launcher's"
#endif
#ifndef VOMP_VERSION
#error "VOMP_VERSION must give the version"
#endif

namespace fs = std::filesystem;

namespace launcher {

namespace {

constexpr int exit_usage = 64;            // a bad option (sysexits' EX_USAGE)
constexpr int exit_launcher_failure = 1;  // the folder or the installed files are not usable
// A program's exit code, not one the launcher makes up itself: when a program started for a window
// ends with it, run() adds the advice to use --terminal.
constexpr int exit_window_unavailable = 69;

struct KnownOption {
    std::string_view name;
    std::string_view value;  // what its value is, "folder" or "language"; empty when it takes none
    bool for_play_only;
};

// A new option needs a row here and a branch in parse_options; with the row alone it would be
// accepted and do nothing. help_text is kept in step by hand.
constexpr KnownOption known_options[] = {
    {"--folder", "folder", false},
    {"--language", "language", false},
    {"--setup", "", true},
    {"--window", "", false},
    {"--terminal", "", false},
    {"--terminal-colours", "", false},
    {"--help", "", false},
    {"--version", "", false},
};

// An option for play only is not found for the other command, so "vomp-setup --setup" is reported
// as unknown.
const KnownOption* find_option(Command command, std::string_view name) {
    for (const KnownOption& known : known_options) {
        if (known.name == name && (command == Command::play || !known.for_play_only)) return &known;
    }
    return nullptr;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string see_help(Command command) {
    return "; see '" + std::string(command_name(command)) + " --help'";
}

std::string errno_text() { return std::strerror(errno); }

}  // namespace

// The views are of whole string literals, so their data() ends in a null character; run_and_wait
// relies on that when it prints the name with %s.
std::string_view command_name(Command command) { return command == Command::play ? "vomp" : "vomp-setup"; }

// Reads the arguments from left to right and stops at the first error, leaving the options read so
// far in the result, so the caller must look at error first. Of --window and --terminal the last
// one given wins, as does the last of a repeated option.
ParsedOptions parse_options(Command command, const std::vector<std::string_view>& arguments) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    bool options_ended = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        // No plain arguments are taken: a lone "-", a word without a dash and whatever follows
        // "--" are all refused.
        if (options_ended || !argument.starts_with("-") || argument == "-") {
            parsed.error = "unexpected argument " + quoted(argument) + see_help(command);
            return parsed;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        // The first "=" divides name from value, so "--folder=a=b" gives "a=b". Without one, find
        // returns npos and substr takes the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const KnownOption* known = argument.starts_with("--") ? find_option(command, name) : nullptr;
        if (known == nullptr) {
            parsed.error = "unknown option " + quoted(argument) + see_help(command);
            return parsed;
        }
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = argument.substr(equals + 1);
        // An empty value still counts as given: "--window=" is refused too.
        if (known->value.empty() && value) {
            parsed.error = "option " + quoted(name) + " takes no value" + see_help(command);
            return parsed;
        }
        if (!known->value.empty()) {
            // The next argument is taken as the value whatever it looks like, and the index moves
            // past it so that it is not read again as an option.
            if (!value && index + 1 < arguments.size()) value = arguments[++index];
            if (!value || value->empty()) {
                parsed.error = "option " + quoted(name) + " needs a " + std::string(known->value) + see_help(command);
                return parsed;
            }
        }
        if (name == "--folder") {
            options.folder = fs::path(*value);
        } else if (name == "--language") {
            if (*value != "en" && *value != "fi") {
                parsed.error = "option " + quoted(name) + " takes en or fi, not " + quoted(*value) + see_help(command);
                return parsed;
            }
            options.language = std::string(*value);
        } else if (name == "--setup") {
            options.choose_sound = true;
        } else if (name == "--window") {
            options.display = Display::window;
        } else if (name == "--terminal") {
            options.display = Display::terminal;
        } else if (name == "--terminal-colours") {
            options.terminal_colours = true;
        } else if (name == "--help") {
            // Returns at once, so a mistake after --help is not reported, while one before it is.
            options.show_help = true;
            return parsed;
        } else if (name == "--version") {
            options.show_version = true;
            return parsed;
        }
    }
    return parsed;
}

std::string help_text(Command command) {
    std::ostringstream text;
    if (command == Command::play) {
        text << "Usage: vomp [OPTION]...\n"
                "Play VOMP, the band-management game, in your game folder\n"
                "($XDG_DATA_HOME/vomp, by default ~/.local/share/vomp). The sound\n"
                "chooser comes first when the folder has no setup.cfg yet.\n"
                "\n"
                "  --folder DIR        play in DIR instead (it must exist)\n"
                "  --setup             choose the sound again before playing\n";
    } else {
        text << "Usage: vomp-setup [OPTION]...\n"
                "Choose the sound of VOMP: writes setup.cfg into your game folder\n"
                "($XDG_DATA_HOME/vomp, by default ~/.local/share/vomp).\n"
                "\n"
                "  --folder DIR        use DIR instead (it must exist)\n";
    }
    text << "  --window            show the PC's screen in a window of its own\n"
            "  --terminal          run in this terminal\n"
            "  --terminal-colours  in the terminal, keep its own sixteen colours\n"
            "  --language LANG     fi for the game in Finnish (the default), en for\n"
            "                      its English edition\n"
            "  --help              show this help and exit\n"
            "  --version           show the version and exit\n"
            "\n"
            "Without --window or --terminal, a terminal is used when the command\n"
            "is started from one, and a window otherwise.\n";
    return text.str();
}

// An XDG_DATA_HOME that is not an absolute path is passed over as if unset: "/data" gives
// "/data/vomp", while "data" falls through to the home folder. An empty path means that neither
// served.
fs::path default_game_folder(const char* xdg_data_home, const char* home) {
    if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return fs::path(xdg_data_home) / "vomp";
    if (home != nullptr && home[0] != '\0') return fs::path(home) / ".local" / "share" / "vomp";
    return {};
}

InstalledFiles installed_files(const fs::path& launcher_folder) {
    // lexically_normal works on the text alone, without looking at the disk: "/opt/bin" joined
    // with "../lib" becomes "/opt/lib".
    const fs::path programs = (launcher_folder / VOMP_PROGRAMS_FROM_LAUNCHER).lexically_normal();
    const fs::path data = (launcher_folder / VOMP_DATA_FROM_LAUNCHER).lexically_normal();
    return {programs / "vomp", programs / "setup", data / "vomp.dat", data / "vomp.cfg"};
}

std::string check_installed_files(const InstalledFiles& files) {
    for (const fs::path& program : {files.game_program, files.setup_program}) {
        if (access(program.c_str(), X_OK) != 0) return "installed program " + program.string() + ": " + errno_text();
    }
    for (const fs::path& file : {files.hall_of_fame, files.music_module}) {
        if (access(file.c_str(), R_OK) != 0) return "installed file " + file.string() + ": " + errno_text();
    }
    return {};
}

namespace {

// lstat does not follow a link, so a symbolic link that leads nowhere counts as an entry and is
// left alone.
bool entry_exists(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// mkdir -p with mode 0700 for every folder it makes.
std::string create_folder(const fs::path& folder) {
    fs::path partial;
    // Makes "/a", "/a/b" and so on in turn. EEXIST is passed over even where the name is a plain
    // file; the next mkdir below it, or the folder check in prepare_game_folder, then fails.
    for (const fs::path& component : folder) {
        partial /= component;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create the game folder " + folder.string() + ": " + errno_text();
    }
    return {};
}

// A write may take only part of the bytes: if 4 of 10 are taken, the next call starts at byte 4
// with 6 left. A result of 0 counts as failure, since trying again might never end.
bool write_all(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Appends to bytes, which may hold a part of the file when the result is false. Only a count of 0,
// the end of the file, is success.
bool read_all(const fs::path& path, std::string& bytes) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    char buffer[65536];
    ssize_t count;
    while ((count = ::read(descriptor, buffer, sizeof buffer)) != 0) {
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    // close may change errno, and the caller builds its message from the error of the read.
    const int read_error = errno;
    close(descriptor);
    errno = read_error;
    return count == 0;
}

int rename_without_replacing(const char* from, const char* to) {
    // A plain rename would silently replace an existing target.
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

constexpr PlacingOperations system_placing = {::link, rename_without_replacing};
// Null stands for the system's own calls. The object is not copied, so whoever sets one must keep
// it alive while files are placed.
const PlacingOperations* active_placing = nullptr;

const PlacingOperations& placing() { return active_placing ? *active_placing : system_placing; }

// The errors of a call that the file system does not offer.
bool not_offered(int error) {
    // link gives EPERM where the file system has no hard links, and renameat2 gives EINVAL for a
    // flag that it does not support. Other errors, such as a full disk, must not be listed, or
    // they would lead on to the next way instead of being reported.
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL;
}

// Writes `target` anew, failing rather than replace a file of that name; a
// failed copy is removed.
int create_exclusively(const fs::path& target, const std::string& bytes) {
    const int descriptor = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // EEXIST means that the file came meanwhile, which counts as done.
    if (descriptor < 0) return errno == EEXIST ? 0 : errno;
    const bool written = write_all(descriptor, bytes) && fsync(descriptor) == 0;
    const int write_error = errno;
    const bool closed = close(descriptor) == 0;
    if (written && closed) return 0;
    // The cause is picked before unlink can change errno: close's error when the writing went
    // well, else the one saved before close.
    const int error = written ? errno : write_error;
    unlink(target.c_str());
    return error;
}

// Puts the written `temporary` in place as `target` unless that name exists
// (a file that came meanwhile counts as done): by a hard link, else by a
// rename that does not replace, else, where the file system has neither, by
// an exclusive create and a second copy. 0, or the errno of the failure.
int place_without_replacing(const std::string& temporary, const fs::path& target, const std::string& bytes) {
    // After a link the file has both names until the caller removes the temporary one. Each errno
    // test must directly follow its call.
    if (placing().link(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST) return 0;
    if (!not_offered(errno)) return errno;
    if (placing().rename_without_replacing(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST) return 0;
    if (!not_offered(errno)) return errno;
    return create_exclusively(target, bytes);
}

// Copies `source` to `folder/name` unless that name exists: the copy is
// written whole under a temporary name and then put in place, in a way that
// fails rather than replace a file that appeared meanwhile.
std::string copy_when_missing(const fs::path& source, const fs::path& folder, const std::string& name) {
    const fs::path target = folder / name;
    if (entry_exists(target)) return {};
    const std::string failure = "cannot copy " + source.string() + " to " + target.string() + ": ";

    std::string bytes;
    if (!read_all(source, bytes)) return failure + errno_text();

    // The temporary file lies in the target's own folder because neither a link nor a rename can
    // cross file systems. mkstemp needs the six X's at the end and overwrites them in this string,
    // which then holds the real name.
    std::string temporary = (folder / ("." + name + ".XXXXXX")).string();
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return failure + errno_text();
    // FAT keeps no such modes; its own serve.
    fchmod(descriptor, 0644);
    const bool written = write_all(descriptor, bytes) && fsync(descriptor) == 0;
    const int write_error = errno;
    const bool closed = close(descriptor) == 0;
    if (!written || !closed) {
        unlink(temporary.c_str());
        return failure + std::strerror(written ? errno : write_error);
    }
    const int place_error = place_without_replacing(temporary, target, bytes);
    // Needed after a link or a second copy; after a rename the name is already gone and the
    // failure does no harm.
    unlink(temporary.c_str());
    if (place_error != 0) return failure + std::strerror(place_error);

    // Syncing the folder puts the new name on the disk, as the fsync above did for the contents.
    // It is an extra: a failure here is not reported.
    const int folder_descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_descriptor >= 0) {
        fsync(folder_descriptor);
        close(folder_descriptor);
    }
    return {};
}

}  // namespace

// Returns an empty string once the folder is usable and holds both files. Files already there are
// kept, so a later start does not overwrite the player's results.
std::string prepare_game_folder(const fs::path& folder, bool create, const InstalledFiles& files) {
    if (create) {
        if (std::string error = create_folder(folder); !error.empty()) return error;
    }
    struct stat status {};
    // stat follows links, so a symbolic link to a folder will do.
    if (stat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT) return "no such folder: " + folder.string();
        return "cannot use the folder " + folder.string() + ": " + errno_text();
    }
    if (!S_ISDIR(status.st_mode)) return "not a folder: " + folder.string();
    // Adding a file to a folder takes both the write and the search permission.
    if (access(folder.c_str(), W_OK | X_OK) != 0) return "cannot write in the folder " + folder.string() + ": " + errno_text();
    if (std::string copy_error = copy_when_missing(files.hall_of_fame, folder, "vomp.dat"); !copy_error.empty())
        return copy_error;
    return copy_when_missing(files.music_module, folder, "vomp.cfg");
}

// Tells whether the permission bits let someone else change the folder: mode 0755 gives false,
// 0777 true, and 0775 depends on the group. Unknown users or groups count as others, so a failed
// look-up leads to the warning.
bool writable_by_others(const fs::path& folder) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return false;
    if (status.st_mode & S_IWOTH) return true;
    if (!(status.st_mode & S_IWGRP)) return false;
    // The player's own group has his name and no one else in it.
    const passwd* player = getpwuid(getuid());
    const group* folder_group = getgrgid(status.st_gid);
    if (player == nullptr || folder_group == nullptr) return true;
    for (char** member = folder_group->gr_mem; *member != nullptr; ++member) {
        if (std::strcmp(*member, player->pw_name) != 0) return true;
    }
    // With no other member listed, the group is the player's own only if it is his primary group
    // and bears his name; a shared primary group such as "users" still counts as others.
    return status.st_gid != player->pw_gid || std::strcmp(folder_group->gr_name, player->pw_name) != 0;
}

void set_placing_operations(const PlacingOperations* operations) { active_placing = operations; }

// Follows the shell's convention: a program ended by SIGTERM, number 15, gives 143.
int exit_code_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return exit_launcher_failure;
}

namespace {

pid_t running_child = 0;

// A request to end the launcher (from the desktop, or a closed terminal)
// goes on to the program it waits for, which ends in its own way.
void pass_on_signal(int number) {
    // The test matters: kill with process number 0 would signal the launcher's whole process
    // group.
    if (running_child > 0) kill(running_child, number);
}

// Runs a game program in the current folder and waits for it. Ctrl-C and
// Ctrl-\ reach the program from the terminal; the launcher itself ignores
// them meanwhile, as a shell does for its foreground job.
int run_and_wait(Command command, const fs::path& program) {
    struct sigaction ignore {}, pass_on {}, old_interrupt {}, old_quit {}, old_terminate {}, old_hangup {};
    ignore.sa_handler = SIG_IGN;
    pass_on.sa_handler = pass_on_signal;
    sigemptyset(&ignore.sa_mask);
    sigemptyset(&pass_on.sa_mask);
    sigaction(SIGINT, &ignore, &old_interrupt);
    sigaction(SIGQUIT, &ignore, &old_quit);
    sigaction(SIGTERM, &pass_on, &old_terminate);
    sigaction(SIGHUP, &pass_on, &old_hangup);

    const pid_t child = fork();
    if (child == 0) {
        // An ignored signal stays ignored through exec, so without this the game could not be
        // ended with Ctrl-C. The child also must not keep the launcher's handler, which would
        // swallow a signal arriving before exec.
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::fprintf(stderr, "%s: cannot start %s: %s\n", command_name(command).data(), program.c_str(),
                     std::strerror(errno));
        // _exit leaves alone the output buffers and exit handlers copied from the launcher. The
        // launcher gets 126 as the program's exit code, so a chooser that cannot start also keeps
        // the game from starting.
        _exit(126);
    }
    int code = exit_launcher_failure;
    if (child < 0) {
        std::fprintf(stderr, "%s: cannot start %s: %s\n", command_name(command).data(), program.c_str(),
                     std::strerror(errno));
    } else {
        running_child = child;
        int status = 0;
        pid_t waited;
        // A signal that is passed on interrupts waitpid with EINTR; the wait goes on until the
        // child has really ended.
        do {
            waited = waitpid(child, &status, 0);
        } while (waited < 0 && errno == EINTR);
        running_child = 0;
        if (waited == child) code = exit_code_of(status);
    }
    // The old handling must return before run() starts another program or replaces itself, as
    // ignored signals would be inherited.
    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    sigaction(SIGTERM, &old_terminate, nullptr);
    sigaction(SIGHUP, &old_hangup, nullptr);
    return code;
}

// Runs the sound chooser in its window, which tells at its end where it was
// (VOMP_WINDOW_REPORT: a descriptor to write to); the game's window then
// opens there (VOMP_WINDOW_PLACE), so that to the player the two are one.
int run_and_take_window_place(Command command, const fs::path& program) {
    int ends[2];
    // Without a pipe only the window's place is lost; the chooser still runs.
    if (pipe2(ends, O_CLOEXEC) != 0) return run_and_wait(command, program);
    // Both pipe ends close on exec, but a copy made by F_DUPFD does not, so this one alone reaches
    // the chooser. The 3 keeps it clear of standard input, output and error.
    const int report = fcntl(ends[1], F_DUPFD, 3);  // open in the chooser too
    close(ends[1]);
    if (report >= 0) setenv("VOMP_WINDOW_REPORT", std::to_string(report).c_str(), 1);
    const int code = run_and_wait(command, program);
    // The game started next must not find the number of a descriptor that is closed by then.
    unsetenv("VOMP_WINDOW_REPORT");
    // The launcher's own write end has to be closed before the read below, which would otherwise
    // wait forever when the chooser wrote nothing.
    if (report >= 0) close(report);
    char place[96];
    const ssize_t got = report >= 0 ? read(ends[0], place, sizeof place - 1) : -1;
    close(ends[0]);
    // At most 95 bytes were read, which leaves room for the null character. Only the first line is
    // kept; with no report the variable is left as it was.
    if (got > 0) {
        place[got] = '\0';
        place[std::strcspn(place, "\n")] = '\0';
        setenv("VOMP_WINDOW_PLACE", place, 1);
    }
    return code;
}

fs::path launcher_folder() {
    std::error_code error;
    // The link names the running program file itself, however it was called, so the installed tree
    // is found even when the command was started through a symbolic link.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

fs::path home_from_password_file() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? fs::path(entry->pw_dir) : fs::path();
}

int fail(Command command, const std::string& message) {
    std::cerr << command_name(command) << ": " << message << '\n';
    return exit_launcher_failure;
}

}  // namespace

int run(Command command, int argc, char** argv) {
    // With argc 0 there is no program name to skip, and skipping one would put the start of the
    // range behind its end.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedOptions parsed = parse_options(command, arguments);
    const std::string_view name = command_name(command);
    if (!parsed.error.empty()) {
        std::cerr << name << ": " << parsed.error << '\n';
        return exit_usage;
    }
    const Options& options = parsed.options;
    if (options.show_help) {
        std::cout << help_text(command);
        // The flush brings out a failed write, such as to a full disk, in the exit code.
        return std::cout.flush() ? 0 : exit_launcher_failure;
    }
    if (options.show_version) {
        std::cout << name << ' ' << VOMP_VERSION << '\n';
        return std::cout.flush() ? 0 : exit_launcher_failure;
    }

    const fs::path own_folder = launcher_folder();
    if (own_folder.empty()) return fail(command, "cannot find its own path in /proc/self/exe");
    const InstalledFiles files = installed_files(own_folder);
    if (std::string error = check_installed_files(files); !error.empty()) return fail(command, error);

    fs::path folder = options.folder;
    if (folder.empty()) {
        const char* home = std::getenv("HOME");
        // An unset or empty HOME is replaced by the password file's entry. The path is held in a
        // variable because its c_str() is used in the call below.
        const fs::path fallback_home = home != nullptr && home[0] != '\0' ? fs::path(home) : home_from_password_file();
        folder = default_game_folder(std::getenv("XDG_DATA_HOME"), fallback_home.c_str());
        if (folder.empty()) return fail(command, "no home folder for the game folder; use --folder");
    }
    // An empty folder option means that none was given, as the parser refuses an empty value. Only
    // the default folder is created; a mistyped --folder is reported instead.
    if (std::string error = prepare_game_folder(folder, options.folder.empty(), files); !error.empty())
        return fail(command, error);
    // From here on relative names such as "setup.cfg" mean the game folder, for the launcher and
    // the programs it starts. The installed programs' paths are absolute and still hold.
    if (chdir(folder.c_str()) != 0) return fail(command, "cannot enter " + folder.string() + ": " + errno_text());
    if (writable_by_others("."))
        std::cerr << name << ": warning: other users can write in the game folder " << folder.string()
                  << " and change the game's files there\n";

    // Without a choice, standard input decides: a terminal there keeps the game in it.
    const bool window = options.display == Display::window ||
                        (options.display == Display::automatic && isatty(STDIN_FILENO) == 0);
    setenv("VOMP_DISPLAY", window ? "window" : "terminal", 1);
    setenv("VOMP_LANGUAGE", options.language.c_str(), 1);
    if (options.terminal_colours) {
        setenv("VOMP_COLOURS", "terminal", 1);
    } else {
        // A value inherited from the caller's environment must not act as the option.
        unsetenv("VOMP_COLOURS");
    }

    const bool sound_first = command == Command::choose_sound || options.choose_sound || !entry_exists("setup.cfg");
    // For the chooser command the last program is the chooser itself, so the run before it is left
    // out and it does not come twice.
    const fs::path& last_program = command == Command::choose_sound ? files.setup_program : files.game_program;
    int code = 0;
    if (sound_first && command == Command::play)
        code = window ? run_and_take_window_place(command, files.setup_program)
                      : run_and_wait(command, files.setup_program);
    // Any other code from the chooser ends the launcher with that code, without starting the game.
    if (code == 0) {
        if (!window) {
            // In a terminal the program takes over the launcher's process, and its exit code goes
            // straight to the shell; execl returns only when it fails. For a window the launcher
            // stays, so that it can look at the code afterwards.
            execl(last_program.c_str(), last_program.c_str(), static_cast<char*>(nullptr));
            return fail(command, "cannot start " + last_program.string() + ": " + errno_text());
        }
        code = run_and_wait(command, last_program);
    }
    if (window && code == exit_window_unavailable)
        std::cerr << name << (command == Command::play ? ": to play" : ": to choose the sound")
                  << " in a terminal, run " << name << " --terminal in one\n";
    return code;
}

}  // namespace launcher
