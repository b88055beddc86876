#include "platform/textfile.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/io_error.h"
#include "tests/harness/harness.h"

namespace {

using namespace platform;

class TextFiles : public harness::ConsoleTest {};

using harness::files_in;
using harness::io_error_of;

TEST_F(TextFiles, LinesEndAtCrLfLoneLfOrLoneCr) {
    write_file("lines.txt", "one\r\ntwo\nthree\rfour");
    TextFileReader reader("lines.txt");
    EXPECT_EQ(reader.read_line(), "one");
    EXPECT_EQ(reader.read_line(), "two");
    EXPECT_EQ(reader.read_line(), "three");
    EXPECT_EQ(reader.read_line(), "four");
    EXPECT_EQ(reader.read_line(), "") << "past the end";
}

TEST_F(TextFiles, ALineKeeps255CharactersAndDropsTheRest) {
    write_file("long.txt", std::string(300, 'x') + "\r\nnext\r\n");
    TextFileReader reader("long.txt");
    EXPECT_EQ(reader.read_line(), std::string(255, 'x'));
    EXPECT_EQ(reader.read_line(), "next");
}

TEST_F(TextFiles, LinesAreDecodedFromCodePage437) {
    write_file("names.txt", "J\x84rvi\xDB\r\n");
    EXPECT_EQ(TextFileReader("names.txt").read_line(), "Järvi█");
}

TEST_F(TextFiles, NumbersSkipBlanksAndLineEndsThenTheRestOfTheirLine) {
    write_file("numbers.txt", "  42 apples\r\n\r\n\t-17\r\n+5x\r\nafter\r\n4294967297\r\n");
    TextFileReader reader("numbers.txt");
    EXPECT_EQ(reader.read_number(), 42);
    EXPECT_EQ(reader.read_number(), -17);
    EXPECT_EQ(reader.read_number(), 5);
    EXPECT_EQ(reader.read_line(), "after");
    EXPECT_EQ(reader.read_number(), 1) << "wraps at 32 bits";
}

TEST_F(TextFiles, ALineWithoutANumberOrTheEndOfTheFileIsError106) {
    write_file("bad.txt", "abc\r\n");
    EXPECT_EQ(io_error_of([] { TextFileReader("bad.txt").read_number(); }), io_error::invalid_numeric_format);
    write_file("sign.txt", "-\r\n");
    EXPECT_EQ(io_error_of([] { TextFileReader("sign.txt").read_number(); }), io_error::invalid_numeric_format);
    write_file("empty.txt", "");
    EXPECT_EQ(io_error_of([] { TextFileReader("empty.txt").read_number(); }), io_error::invalid_numeric_format);
}

TEST_F(TextFiles, OpeningFailuresCarryTheRunTimesNumbers) {
    std::filesystem::create_directory("folder");
    EXPECT_EQ(io_error_of([] { TextFileReader("missing.txt"); }), io_error::file_not_found);
    EXPECT_EQ(io_error_of([] { TextFileReader("nowhere/missing.txt"); }), io_error::path_not_found);
    EXPECT_EQ(io_error_of([] { TextFileReader("folder"); }), io_error::access_denied);
    EXPECT_EQ(io_error_of([] { TextFileWriter("nowhere/new.txt").commit(); }), io_error::path_not_found);
}

TEST_F(TextFiles, TheErrorMessageNamesTheNumberTheFileAndTheCause) {
    try {
        TextFileReader reader("setup.cfg");
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Runtime error 2: setup.cfg: file not found");
    }
}

TEST_F(TextFiles, WrittenLinesEndInCrLfInCodePage437) {
    TextFileWriter writer("out.txt");
    writer.write_line("Sävellä", -12);
    writer.write_line();
    writer.write_line(std::int16_t{7});
    EXPECT_FALSE(file_exists("out.txt")) << "nothing is written before the commit";
    writer.commit();
    EXPECT_EQ(read_file("out.txt"), "S\x84vell\x84-12\r\n\r\n7\r\n");
}

TEST_F(TextFiles, ReplacingAFileLeavesNoTemporaryFileBehind) {
    write_file("hall.dat", "old\r\n");
    replace_file_atomically("hall.dat", "new\r\n");
    EXPECT_EQ(read_file("hall.dat"), "new\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// A write that fails half-way (the file-size limit stands in for a full
// disk) leaves the old file whole and removes the temporary file.
TEST_F(TextFiles, AReplaceThatFailsHalfWayLeavesTheOldFileWhole) {
    const std::string old_contents = "the old hall of fame\r\n";
    write_file("vomp.dat", old_contents);

    const int code = harness::io_error_with_file_size_limit(
        100, [] { replace_file_atomically("vomp.dat", std::string(1000, 'x')); });

    EXPECT_EQ(code, io_error::disk_write_error);
    EXPECT_EQ(read_file("vomp.dat"), old_contents);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// The Nth operation of a replace fails, for each N in turn: up to the rename
// each failure is error 101 with its cause and leaves the old file whole;
// after it (the folder's sync) the new file is in place and the replace has
// succeeded, so that nobody writes it again. No temporary file is ever left.
TEST_F(TextFiles, EachOperationOfAReplaceFailsInTurnAndNothingIsLost) {
    const std::string old_contents = "the old save\r\n";
    const std::string new_contents = std::string(200, 'n') + "\r\n";
    harness::FailingFileOperations operations;
    operations.fail_at(0, 0);
    write_file("vomp.sav", old_contents);
    replace_file_atomically("vomp.sav", new_contents);
    const std::vector<std::string> all = operations.log();
    EXPECT_EQ(all, (std::vector<std::string>{"create", "write", "write", "write", "write", "sync", "close", "rename",
                                             "open folder", "sync"}));
    const auto rename = std::find(all.begin(), all.end(), "rename") - all.begin();

    for (int failing = 1; failing <= static_cast<int>(all.size()); ++failing) {
        SCOPED_TRACE("operation " + std::to_string(failing) + ", " + all[failing - 1]);
        write_file("vomp.sav", old_contents);
        operations.fail_at(failing, ENOSPC);
        const bool before_rename = failing <= rename + 1;
        try {
            replace_file_atomically("vomp.sav", new_contents);
            EXPECT_FALSE(before_rename) << "the failure was not reported";
        } catch (const IoError& error) {
            EXPECT_TRUE(before_rename) << "reported after the new file was in place";
            EXPECT_EQ(error.code(), io_error::disk_write_error);
            EXPECT_EQ(error.system_error(), ENOSPC);
            EXPECT_EQ(error.file(), "vomp.sav");
        }
        EXPECT_EQ(read_file("vomp.sav"), before_rename ? old_contents : new_contents);
        EXPECT_EQ(files_in(folder), std::vector<std::string>{"vomp.sav"});
    }
}

// A symbolic link is followed to the file it names, which is replaced in its
// own folder; the link stays a link.
TEST_F(TextFiles, AReplaceThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it names
        std::string target;
        bool target_exists;
    };
    const Case cases[] = {
        {"a link into another folder", {{"vomp.sav", "saves/real.sav"}}, "saves/real.sav", true},
        {"a link to a link", {{"vomp.sav", "saves/link.sav"}, {"saves/link.sav", "real.sav"}}, "saves/real.sav",
         true},
        {"a link whose file is not there yet", {{"vomp.sav", "saves/real.sav"}}, "saves/real.sav", false},
        {"an absolute link", {{"vomp.sav", (folder / "saves/real.sav").string()}}, "saves/real.sav", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(folder / "saves");
        std::filesystem::remove(folder / "vomp.sav");
        std::filesystem::create_directory(folder / "saves");
        if (test.target_exists) write_file(test.target, "old\r\n");
        for (const auto& [link, named] : test.links) std::filesystem::create_symlink(named, folder / link);

        replace_file_atomically("vomp.sav", "new\r\n");

        EXPECT_TRUE(std::filesystem::is_symlink(folder / "vomp.sav"));
        EXPECT_EQ(read_file(test.target), "new\r\n");
        EXPECT_EQ(files_in(folder), (std::vector<std::string>{"saves", "vomp.sav"})) << "no temporary file here";
        EXPECT_EQ(files_in(folder / "saves").size(), test.links.size()) << "no temporary file beside the target";
    }
    std::filesystem::remove(folder / "vomp.sav");
    std::filesystem::create_symlink("vomp.sav", folder / "vomp.sav");
    EXPECT_EQ(io_error_of([] { replace_file_atomically("vomp.sav", "x"); }), io_error::path_not_found)
        << "a link that names itself";
}

// Runs `operation` as an ordinary user would: in a child process as nobody
// when the tests run as root, since permissions do not stop root. The
// run-time error number it ends with, 0 when it returns, or -1 when no
// ordinary user can be had.
int io_error_as_player(const std::function<void()>& operation) {
    if (::geteuid() != 0) return io_error_of(operation);
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(255);
        ::_exit(io_error_of(operation));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

// A file that the player may not write is not replaced even where its folder
// would allow the rename, as the old system kept a read-only file.
TEST_F(TextFiles, AFileOrFolderThatThePlayerMayNotWriteIsNotReplaced) {
    struct Case {
        const char* name;
        std::filesystem::perms file;
        std::filesystem::perms folder;
        int code;
    };
    using std::filesystem::perms;
    const Case cases[] = {
        {"a read-only file", perms::owner_read | perms::group_read | perms::others_read, perms::all, 5},
        {"a read-only folder", perms::all, perms::owner_read | perms::owner_exec | perms::others_read |
                                                perms::others_exec, 5},
        {"both writable", perms::all, perms::all, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::permissions(folder, perms::all);
        write_file("vomp.sav", "old\r\n");
        std::filesystem::permissions(folder / "vomp.sav", test.file);
        std::filesystem::permissions(folder, test.folder);

        const int code = io_error_as_player([] { replace_file_atomically("vomp.sav", "new\r\n"); });
        std::filesystem::permissions(folder, perms::owner_all);
        if (code < 0) GTEST_SKIP() << "running as root, and no unprivileged user to run the check as";

        EXPECT_EQ(code, test.code);
        EXPECT_EQ(read_file("vomp.sav"), test.code == 0 ? "new\r\n" : "old\r\n");
        EXPECT_EQ(files_in(folder), std::vector<std::string>{"vomp.sav"});
    }
}

// Another user plants a link in a sticky folder that everyone may write, as
// a shared game folder is: the save does not follow it onto the player's
// file elsewhere, as the kernel's rule for such folders would not. The
// player's own link, or the folder owner's, is followed as anywhere else.
TEST_F(TextFiles, ALinkThatAnotherUserPlantedInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    const uid_t player = ::geteuid();
    const uid_t other = 65534;
    struct Case {
        const char* name;
        mode_t folder_mode;
        uid_t folder_owner;
        uid_t link_owner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky shared folder", 01777, player, other, false},
        {"the player's own link there", 01777, player, player, true},
        {"the folder owner's link there", 01777, other, other, true},
        {"another user's link in a folder that is not sticky", 0777, player, other, true},
        {"another user's link in a sticky folder only its owner writes", 01755, player, other, true},
    };
    const auto shared = folder / "shared";
    const auto profile = folder / "home" / ".profile";
    std::filesystem::create_directory(folder / "home");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(shared);
        std::filesystem::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), test.folder_mode), 0);
        ASSERT_EQ(::chown(shared.c_str(), test.folder_owner, test.folder_owner), 0);
        write_file("home/.profile", "PATH=/usr/games\n");
        std::filesystem::create_symlink(profile, shared / "vomp.sav");
        ASSERT_EQ(::lchown((shared / "vomp.sav").c_str(), test.link_owner, test.link_owner), 0);

        const int code = io_error_of([] { replace_file_atomically("shared/vomp.sav", "save\r\n"); });

        EXPECT_EQ(code, test.followed ? 0 : io_error::access_denied);
        EXPECT_EQ(read_file("home/.profile"), test.followed ? "save\r\n" : "PATH=/usr/games\n");
        EXPECT_TRUE(std::filesystem::is_symlink(shared / "vomp.sav"));
        EXPECT_EQ(files_in(shared), std::vector<std::string>{"vomp.sav"});
        EXPECT_EQ(files_in(folder / "home"), std::vector<std::string>{".profile"});
    }
}

// The resident memory of this process, in kilobytes.
long resident_kilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct GuardedRun {
    int code;              // the run-time error number, 0 when it returned, -1 when it hung or crashed
    long grown_kilobytes;  // how far its peak memory rose above this process's
};

// Runs `operation` in a child process that an alarm ends should it hang.
GuardedRun run_guarded(const std::function<void()>& operation) {
    const long before = resident_kilobytes();
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        ::_exit(io_error_of(operation));
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss - before};
}

// Endless, huge and waiting files in place of a text file are refused at
// once, without reading them whole: a FIFO or a device as the file could
// not be read (error 5), a file past the limit is a broken one (error 106).
TEST_F(TextFiles, EndlessHugeAndWaitingFilesAreRefusedWithoutReadingThem) {
    struct Case {
        const char* name;
        std::function<void()> make;
        int code;
    };
    const Case cases[] = {
        {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "file.txt"); }, 5},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("file.txt", 0644), 0); }, 5},
        {"a sparse file of 1 GiB",
         [] {
             std::ofstream("file.txt").close();
             std::filesystem::resize_file("file.txt", std::uintmax_t{1} << 30);
         },
         106},
        {"one byte past the limit", [this] { write_file("file.txt", std::string(text_file_limit + 1, '1')); }, 106},
        {"exactly the limit", [this] { write_file("file.txt", std::string(text_file_limit, '1')); }, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove("file.txt");
        test.make();
        for (const auto& [reader, operation] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
                 {"read", [] { TextFileReader("file.txt").read_number(); }},
                 {"lock", [] { FileLock lock("file.txt"); }}}) {
            SCOPED_TRACE(reader);
            if (std::string_view(reader) == "lock" && test.code == 106) continue;  // a lock reads nothing
            const GuardedRun run = run_guarded(operation);
            EXPECT_EQ(run.code, test.code);
            EXPECT_LT(run.grown_kilobytes, 64 * 1024);
        }
    }
}

// Only a regular file is replaced: a FIFO, or a link to one, stays as it was.
TEST_F(TextFiles, AReplaceLeavesAFileThatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    std::filesystem::create_symlink("fifo", "vomp.sav");
    for (const char* name : {"fifo", "vomp.sav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(io_error_of([&] { replace_file_atomically(name, "new\r\n"); }), io_error::access_denied);
        EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo"));
        EXPECT_EQ(files_in(folder), (std::vector<std::string>{"fifo", "vomp.sav"}));
    }
}

// Temporary files that a killed save left are removed; one that a running
// program is writing is not, and names of other files are left alone.
TEST_F(TextFiles, OnlyTheTemporaryFilesOfKilledWritersAreRemoved) {
    const std::vector<std::string> kept = {".vomp.sav.Writer", ".vomp.sav.short", ".vomp.sav.toolong",
                                           ".vomp.sav.ab-cd1", ".vomp.dat.Xy12ab", "vomp.sav.Xy12ab",
                                           "vomp.sav"};
    for (const std::string& name : kept) write_file(name, "x");
    write_file(".vomp.sav.Xy12ab", "left by a killed save");
    write_file(".vomp.sav.000000", "");
    const int writer = ::open(".vomp.sav.Writer", O_RDONLY);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    remove_stale_temporary_files("vomp.sav");
    ::close(writer);

    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_in(folder), expected);
}

// Another copy of the program starts, and clears away stale files, at every
// step of a replace: the replace still succeeds.
TEST_F(TextFiles, AReplaceSurvivesACleanupAtEveryStep) {
    write_file("vomp.sav", "old\r\n");
    harness::FailingFileOperations operations;
    operations.before_each = [] { remove_stale_temporary_files("vomp.sav"); };
    operations.fail_at(0, 0);
    replace_file_atomically("vomp.sav", std::string(100, 'n'));
    EXPECT_EQ(read_file("vomp.sav"), std::string(100, 'n'));
    EXPECT_EQ(operations.log().size(), 8u);
}

// A second holder waits for the lock, also when the first replaced the file
// (a new inode) and locked the new one before letting the old one go.
TEST_F(TextFiles, AFileLockHoldsAcrossTheFilesReplacement) {
    write_file("vomp.dat", "first\r\n");
    int go[2], locked[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        char signal;
        if (::read(go[0], &signal, 1) != 1) ::_exit(1);
        FileLock lock("vomp.dat");
        ::_exit(::write(locked[1], "L", 1) == 1 ? 0 : 1);
    }
    ::fcntl(locked[0], F_SETFL, O_NONBLOCK);
    const auto child_has_lock = [&] {
        char signal;
        return ::read(locked[0], &signal, 1) == 1;
    };
    {
        std::optional<FileLock> first;
        first.emplace("vomp.dat");
        ASSERT_EQ(::write(go[1], "G", 1), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(child_has_lock());
        replace_file_atomically("vomp.dat", "second\r\n");
        FileLock second("vomp.dat");
        first.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(child_has_lock()) << "the waiter took the lock of the replaced file";
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(child_has_lock());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
