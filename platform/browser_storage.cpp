#include "platform/browser_storage.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/textfile.h"

// Store the game folder, or the temporary file open at `descriptor` under
// the name it is about to replace, in the page's storage and wait until the
// browser has it: 0, or 1 when the storage is full, 2 when it is refused or
// fails.
EM_JS(int, page_store_folder, (), {
    return Asyncify.handleSleep(function(wake_up) { Module.vompPage.storeFolder(Module).then(wake_up); });
});
EM_JS(int, page_store_replacement, (int descriptor), {
    return Asyncify.handleSleep(function(wake_up) {
        Module.vompPage.storeReplacement(Module, FS.getStream(descriptor).path).then(wake_up);
    });
});

namespace platform {
namespace {

// A replacement's file is synced into the page's storage under the name it
// replaces, before its rename, so that a storage that refuses it is a failed
// write; the folder's sync after the rename stores what else changed.
int sync_to_page(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return -1;
    const int result = S_ISDIR(status.st_mode) ? page_store_folder() : page_store_replacement(descriptor);
    if (result == 0) return 0;
    errno = result == 1 ? ENOSPC : EIO;
    return -1;
}

int create_temporary(char* name_template) { return ::mkstemp(name_template); }
int open_folder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

constexpr FileOperations browser_operations = {create_temporary, ::write, sync_to_page, ::close, ::rename,
                                               open_folder};

}  // namespace

void use_browser_storage() { set_file_operations(&browser_operations); }

}  // namespace platform
