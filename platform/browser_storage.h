// The game folder of the browser: Emscripten's memory file system, made
// durable in the page's own storage (IndexedDB). The page loads the folder
// before the programs start; every file they replace is stored, in one
// transaction, when its temporary file is synced, before the rename, so
// that a tab closed during a save leaves the old save or the new one whole.
#pragma once

namespace platform {

// Makes replace_file_atomically store the new file in the page's storage
// where it syncs it; storage that is full or refused is the failed write
// that replacing a file reports (error 101), with the old file kept in the
// folder and in the storage.
void use_browser_storage();

}  // namespace platform
