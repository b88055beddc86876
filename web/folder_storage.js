// The game folder in the browser's own storage: IndexedDB holds one record
// a file. The page reads the folder into the program's file system when a
// program starts, and the program's writes are stored through it: a
// replacing file under the name it replaces before the rename, and what
// changed in the folder after. A full or refused storage fails the write.
'use strict';

var vompFolderStorage = (function () {
  var gameFolder = '/vomp';
  var databaseName = 'vomp';
  var storeName = 'files';

  // The game folder as IndexedDB holds it, one record a file, and what was
  // stored last, so that a sync writes only what changed.
  var storage = { database: null, refusal: null, stored: {} };

  function openStorage() {
    return new Promise(function (resolve) {
      var request;
      try {
        request = indexedDB.open(databaseName, 1);
      } catch (error) {
        storage.refusal = error;
        return resolve();
      }
      request.onupgradeneeded = function () { request.result.createObjectStore(storeName); };
      request.onerror = function () { storage.refusal = request.error; resolve(); };
      request.onsuccess = function () { resolve(request.result); };
    });
  }

  // The folder's files, read once this tab holds the folder, into `stored`.
  function readFolder(database) {
    return new Promise(function (resolve) {
      if (!database) return resolve();
      var transaction = database.transaction(storeName, 'readonly');
      var cursor = transaction.objectStore(storeName).openCursor();
      cursor.onsuccess = function () {
        var entry = cursor.result;
        if (!entry) return;
        storage.stored[entry.key] = new Uint8Array(entry.value);
        entry.continue();
      };
      transaction.oncomplete = function () { storage.database = database; resolve(); };
      transaction.onerror = function () { storage.refusal = transaction.error; resolve(); };
    });
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // The folder's files (not the temporary ".NAME.XXXXXX" ones, not the
  // music that links to the page's own copy).
  function folderFiles(module) {
    var files = {};
    module.FS.readdir(gameFolder).forEach(function (name) {
      if (name.charAt(0) === '.') return;
      var path = gameFolder + '/' + name;
      if (!module.FS.isFile(module.FS.lstat(path).mode)) return;
      files[name] = module.FS.readFile(path);
    });
    return files;
  }

  // Stores `files` (a name's bytes each) and removes `removed` in one
  // transaction: all of it or, when the storage is full or refused, nothing.
  function storeRecords(files, removed) {
    var changed = Object.keys(files);
    return new Promise(function (resolve, reject) {
      if (!storage.database) return reject(storage.refusal || new Error('no storage'));
      if (changed.length === 0 && removed.length === 0) return resolve();
      var transaction;
      try {
        transaction = storage.database.transaction(storeName, 'readwrite', { durability: 'strict' });
        var store = transaction.objectStore(storeName);
        changed.forEach(function (name) { store.put(files[name].slice().buffer, name); });
        removed.forEach(function (name) { store.delete(name); });
      } catch (error) {
        return reject(error);
      }
      transaction.oncomplete = function () {
        changed.forEach(function (name) { storage.stored[name] = files[name].slice(); });
        removed.forEach(function (name) { delete storage.stored[name]; });
        resolve();
      };
      transaction.onabort = function () { reject(transaction.error || new Error('storage refused')); };
    });
  }

  // What changed in the folder since it was stored.
  function storeFolder(module) {
    var files = folderFiles(module);
    var changed = {};
    Object.keys(files).forEach(function (name) {
      if (!sameBytes(files[name], storage.stored[name])) changed[name] = files[name];
    });
    return storeRecords(changed, Object.keys(storage.stored).filter(function (name) { return !(name in files); }));
  }

  // The temporary file ".NAME.XXXXXX" of the folder that is about to
  // replace NAME, stored as NAME before the rename: a storage that refuses
  // it fails the write, and the folder and the storage keep the old file.
  function storeReplacement(module, path) {
    var folder = path.slice(0, path.lastIndexOf('/'));
    var name = /^\.(.+)\.[^.]+$/.exec(path.slice(folder.length + 1));
    if (folder !== gameFolder || !name) return Promise.resolve();
    var files = {};
    files[name[1]] = module.FS.readFile(path);
    return storeRecords(files, []);
  }

  // A storing's end for the program: 0 stored, 1 the storage is full, 2 it
  // refused or failed.
  function storingOutcome(storing) {
    return storing.then(function () { return 0; }, function (error) {
      console.error('storing the game folder failed: ' + error + ' ' + (error && error.stack));
      return error && error.name === 'QuotaExceededError' ? 1 : 2;
    });
  }

  return {
    gameFolder: gameFolder,
    stored: storage.stored,  // a name's bytes each, as last read or stored
    refusal: function () { return storage.refusal; },
    // The database, or nothing (and a refusal) where the browser refuses it.
    open: openStorage,
    read: readFolder,
    storeFolder: function (module) { return storingOutcome(storeFolder(module)); },
    storeReplacement: function (module, path) { return storingOutcome(storeReplacement(module, path)); },
  };
})();
