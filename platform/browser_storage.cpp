#include "platform/browser_storage.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/textfile.h"

// Stores the game folder in the page's storage and waits until the
// browser has it: 0, or 1 when the storage is full, 2 when it is refused or
// fails.
EM_JS(int, page_store_folder, (), {
    return Asyncify.handleSleep(function(wake_up) {
        Module.vompPage.storeFolder(Module).then(
            function() { wake_up(0); },
            function(error) {
                console.error('storing the game folder failed: ' + error + ' ' + (error && error.stack));
                wake_up(error && error.name === 'QuotaExceededError' ? 1 : 2);
            });
    });
});

namespace platform {
namespace {

// The folder a descriptor has open, synced into the page's storage; any
// other descriptor is a file of the memory file system, which has nothing
// to sync.
int sync_to_page(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return -1;
    if (!S_ISDIR(status.st_mode)) return 0;
    const int result = page_store_folder();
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
