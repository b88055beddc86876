// The game folder of the browser: Emscripten's memory file system, made
// durable in the page's own storage (IndexedDB). The page loads the folder
// before the programs start; every file they replace is stored again when
// its folder is synced, one transaction for the whole folder, so that a tab
// closed during a save leaves the old save.
#pragma once

namespace platform {

// Makes replace_file_atomically store the folder in the page's storage
// where it syncs the folder; storage that is full or refused is the failed
// write that replacing a file reports (error 101), with the old file kept
// there.
void use_browser_storage();

}  // namespace platform
