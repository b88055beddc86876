// The page around the game: it keeps the game folder in the browser's own
// storage, starts the program (vomp.js, compiled from the game's sources),
// hands it the keyboard, plays its music through Web Audio and offers the
// player's own files. The screen itself is drawn by the program.
'use strict';

(function () {
  var screenBox = document.getElementById('screen');
  var canvas = document.getElementById('canvas');
  var cursor = document.getElementById('cursor');
  var typing = document.getElementById('typing');
  var againButton = document.getElementById('again');
  var soundButton = document.getElementById('sound');
  var fileInput = document.getElementById('load');
  var message = document.getElementById('message');
  var languageButtons = { fi: document.getElementById('language-fi'), en: document.getElementById('language-en') };
  var languageNote = document.getElementById('language-note');

  var current = null;   // the running program: an instance of createVomp
  var programEnded = false;
  var choosingSound = false;  // the sound chooser is on the screen

  function say(text) { message.textContent = text; }

  // ------------------------------------------------------------ one tab at a time

  // The game folder belongs to one tab: the first takes it (a Web Lock held
  // for the tab's life); another waits with a line on its screen and
  // starts when that tab closes, reading the folder only then, so that
  // neither tab's old copy of a file replaces what the other wrote. A
  // browser without locks lets every tab in.
  var folderLock = 'vomp-game-folder';

  function showFolderBusy(shown) {
    var line = document.getElementById('folder-busy');
    if (line && !shown) line.remove();
    if (line || !shown) return;
    line = document.createElement('p');
    line.id = 'folder-busy';
    line.setAttribute('role', 'status');
    line.textContent = 'Peli on jo auki toisessa välilehdessä; se alkaa tässä, kun suljet sen välilehden. / ' +
      'The game is already open in another tab; it starts here when you close that tab.';
    screenBox.appendChild(line);
  }

  // Settles once this tab holds the folder.
  function takeFolder() {
    var locks = navigator.locks;
    if (!locks) return Promise.resolve();
    return new Promise(function (resolve) {
      var hold = function () {
        showFolderBusy(false);
        resolve();
        return new Promise(function () {});
      };
      // Where the page's origin may not lock (a file:// page), as without locks.
      var refused = function (error) {
        console.warn('the game folder is not locked: ' + error);
        hold();
      };
      locks.request(folderLock, { ifAvailable: true }, function (lock) {
        if (lock) return hold();
        showFolderBusy(true);
        locks.request(folderLock, hold).catch(refused);
      }).catch(refused);
    });
  }

  // ------------------------------------------------------------ offline

  // After one visit the page loads and plays with the network gone: its
  // service worker keeps the page's files. Registered once a program runs,
  // so that it never holds up the first screen; a file:// page or a
  // browser without service workers goes on as it is.
  var offlineAsked = false;
  function keepForOffline() {
    if (offlineAsked || !navigator.serviceWorker || location.protocol === 'file:') return;
    offlineAsked = true;
    navigator.serviceWorker.register('service_worker.js').catch(function (error) {
      console.warn('the page is not kept for offline: ' + error);
    });
  }

  // ------------------------------------------------------------ storage

  // The game folder in the browser's storage (folder_storage.js), read once
  // this tab holds it.
  var folderStorage = window.vompFolderStorage;
  var gameFolder = folderStorage.gameFolder;
  var storageOpened = Promise.all([folderStorage.open(), takeFolder()]).then(function (opened) {
    return folderStorage.read(opened[0]);
  });

  // ------------------------------------------------------------ the program's files

  // The program's module and data are fetched at once, beside the
  // storage's opening, and the module compiled while it opens; both serve
  // every start of the programs on this visit.
  function fetched(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      return response;
    });
  }
  var compiledProgram = (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetched('vomp.wasm')) : Promise.reject())
    .catch(function () {
      // A host that does not call it application/wasm.
      return fetched('vomp.wasm').then(function (response) { return response.arrayBuffer(); }).then(WebAssembly.compile);
    });
  var programData = fetched('vomp.data').then(function (response) { return response.arrayBuffer(); })
    .catch(function () { return null; });  // the program's own loader then tries, and says what failed
  compiledProgram.catch(function (error) { console.error('vomp.wasm: ' + error); });

  // ------------------------------------------------------------ audio

  var audio = { context: null, node: null, module: null, ready: null, resumeArmed: false };
  // Fetched at once, so that the music starts also with the network gone.
  var workletSource = fetch('music_worklet.js').then(function (response) { return response.text(); });

  function mixInto(frames, left, right) {
    var module = audio.module;
    var pointer = module ? module._vomp_music_mix(frames) : 0;
    if (!pointer) return false;
    var samples = module.HEAP16.subarray(pointer >> 1, (pointer >> 1) + frames * 2);
    for (var i = 0; i < frames; ++i) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
    }
    return true;
  }

  function feedWorklet(frames) {
    var left = new Float32Array(frames);
    var right = new Float32Array(frames);
    if (mixInto(frames, left, right)) audio.node.port.postMessage({ left: left, right: right }, [left.buffer, right.buffer]);
  }

  function connectOutput(context) {
    if (context.audioWorklet && window.AudioWorkletNode) {
      return workletSource.then(function (source) {
        var url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
        return context.audioWorklet.addModule(url);
      }).then(function () {
        audio.node = new AudioWorkletNode(context, 'vomp-music', { numberOfInputs: 0, outputChannelCount: [2] });
        audio.node.port.onmessage = function (event) { feedWorklet(event.data); };
        audio.node.connect(context.destination);
      });
    }
    var processor = context.createScriptProcessor(2048, 0, 2);
    processor.onaudioprocess = function (event) {
      var left = event.outputBuffer.getChannelData(0);
      var right = event.outputBuffer.getChannelData(1);
      if (!mixInto(left.length, left, right)) { left.fill(0); right.fill(0); }
    };
    processor.connect(context.destination);
    audio.node = processor;
    return Promise.resolve();
  }

  // Browsers start sound only after the player's first key or click.
  function resumeAudio() {
    var context = audio.context;
    if (!context || context.state === 'running') return;
    context.resume();
    if (audio.resumeArmed) return;
    audio.resumeArmed = true;
    var again = function () {
      audio.resumeArmed = false;
      window.removeEventListener('keydown', again, true);
      window.removeEventListener('pointerdown', again, true);
      if (audio.module && audio.context.state !== 'running') audio.context.resume();
    };
    window.addEventListener('keydown', again, true);
    window.addEventListener('pointerdown', again, true);
  }

  function startAudio(module, rate) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    if (audio.context && audio.context.sampleRate !== rate) {
      audio.context.close();
      audio.context = null;
    }
    if (!audio.context) {
      try {
        audio.context = new Context({ sampleRate: rate });
      } catch (error) {
        return false;
      }
      audio.ready = connectOutput(audio.context);
    }
    audio.module = module;
    audio.ready.then(resumeAudio);
    return true;
  }

  function stopAudio() {
    audio.module = null;
    if (!audio.context) return;
    if (audio.node && audio.node.port) audio.node.port.postMessage('flush');
    audio.context.suspend();
  }

  // ------------------------------------------------------------ the cursor

  // The VGA's cursor blinks by itself, 8 frames of 70 Hz shown and 8
  // hidden, on the counter that the characters' blink runs on. On the page
  // it is a small canvas of its own above the screen that holds the cursor's
  // cell pixels in one phase or the other, given by the program: the page
  // turns the phases alone, so that neither the program nor the screen's
  // canvas does anything at rest. Its context draws outside the page's
  // frames (desynchronized), which costs the browser least per change.
  var framesPerSecond = 70;
  var cursorFramesPerPhase = 8;
  var cursorContext = null;
  var cursorBlink = { phases: null, origin: 0, timer: 0 };

  function showCursorPhase() {
    var elapsed = performance.now() - cursorBlink.origin;
    var phase = Math.floor(Math.floor(elapsed * framesPerSecond / 1000) / cursorFramesPerPhase);
    cursorContext.putImageData(cursorBlink.phases[phase % 2], 0, 0);
    var next = Math.ceil((phase + 1) * cursorFramesPerPhase * 1000 / framesPerSecond);
    cursorBlink.timer = setTimeout(showCursorPhase, Math.max(1, next - elapsed));
  }

  function hideCursor() {
    clearTimeout(cursorBlink.timer);
    cursor.hidden = true;
  }

  // The rectangle is in the canvas's pixels, and so are the cursor canvas's
  // own; it is placed in the page's.
  function showCursor(module, shown, x, y, width, height, withCursor, withoutCursor, elapsed) {
    if (module !== current) return;
    hideCursor();
    if (!shown || width <= 0 || height <= 0) return;
    if (cursor.width !== width) cursor.width = width;
    if (cursor.height !== height) cursor.height = height;
    var scale = canvas.clientWidth / canvas.width;
    cursor.style.left = x * scale + 'px';
    cursor.style.top = y * scale + 'px';
    cursor.style.width = width * scale + 'px';
    cursor.style.height = height * scale + 'px';
    if (!cursorContext) cursorContext = cursor.getContext('2d', { alpha: false, desynchronized: true });
    cursorBlink.phases = [withCursor, withoutCursor].map(function (pixels) {
      return new ImageData(new Uint8ClampedArray(pixels.buffer), width, height);
    });
    cursorBlink.origin = performance.now() - elapsed;
    cursor.hidden = false;
    showCursorPhase();
  }

  // ------------------------------------------------------------ the program

  function wake(module) {
    if (module && module.vompWake) module.vompWake();
  }

  // The canvas's pixels follow its place on the page, in the display's own
  // pixels; the program scales the screen into them.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(screenBox.clientWidth * ratio));
    var height = Math.max(1, Math.round(screenBox.clientHeight * ratio));
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    wake(current);
  }

  var page = {
    storeFolder: folderStorage.storeFolder,
    storeReplacement: folderStorage.storeReplacement,
    showCursor: showCursor,
    startAudio: startAudio,
    stopAudio: stopAudio,
    programState: function (module, state, exitCode) {
      if (module !== current) return;
      if (state !== 3) keepForOffline();
      programEnded = state === 3;
      choosingSound = state === 1;
      againButton.hidden = !programEnded;
      if (programEnded) {
        stopAudio();
        if (exitCode !== 0 && !message.textContent) say('Ohjelma päättyi virheeseen ' + exitCode + '. / The program ended with error ' + exitCode + '.');
        againButton.focus();
      }
    },
    playerFileDone: function (takenAs, failure) {
      if (takenAs) say(takenAs + ' ladattu. / ' + takenAs + ' loaded.');
      else if (failure === 'not a game file') say('Tiedosto ei ole VOMPin tallennettu peli (vomp.sav) eikä Hall of Fame (vomp.dat); mitään ei muutettu. / The file is neither a saved VOMP game (vomp.sav) nor a hall of fame (vomp.dat); nothing was changed.');
      else say('Tiedostoa ei voitu tallentaa: ' + failure + ' / The file could not be stored: ' + failure);
    },
  };

  function start(chooseSound) {
    if (current) stopAudio();
    programEnded = false;
    choosingSound = false;
    againButton.hidden = true;
    say('');
    languageNote.textContent = '';
    hideCursor();
    var module = {
      canvas: canvas,
      arguments: chooseSound ? ['--setup'] : [],
      vompPage: page,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.error(text); if (module === current) say(text); },
      preRun: [function () {
        module.ENV.VOMP_LANGUAGE = chosenLanguage();
        module.FS.mkdir(gameFolder);
        Object.keys(folderStorage.stored).forEach(function (name) {
          module.FS.writeFile(gameFolder + '/' + name, folderStorage.stored[name]);
        });
      }],
    };
    module.instantiateWasm = function (imports, receive) {
      compiledProgram.then(function (compiled) {
        return WebAssembly.instantiate(compiled, imports).then(function (instance) { receive(instance, compiled); });
      }).catch(function (error) {
        if (module === current) say('Ohjelma ei käynnisty / The program does not start: ' + error);
      });
      return {};
    };
    current = module;
    Promise.all([storageOpened, programData]).then(function (results) {
      if (module !== current) return;
      if (folderStorage.refusal()) say('Selain ei anna tallennustilaa: pelit eivät säily. / The browser refuses storage: games will not be kept.');
      module.getPreloadedPackage = function () { return results[1]; };
      createVomp(module);
    });
    typing.focus();
  }

  function running() { return current && current.calledRun && !programEnded; }

  // ------------------------------------------------------------ keys

  function modifierBits(event) {
    var altGraph = event.getModifierState && event.getModifierState('AltGraph');
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0) | (altGraph ? 16 : 0);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screenBox.requestFullscreen) screenBox.requestFullscreen();
  }

  // A key to the running program, which wakes; what the page should do
  // with it (0 the browser goes on with it; else it is the program's, and 2
  // also switches to full screen).
  function sendKey(key, code, modifiers) {
    var action = current.ccall('vomp_key', 'number', ['string', 'string', 'number'], [key, code, modifiers]);
    wake(current);
    return action;
  }

  window.addEventListener('keydown', function (event) {
    var target = event.target;
    if (target !== typing && target !== document.body && target !== document.documentElement) return;
    if (!running() || event.isComposing || event.keyCode === 229) return;
    var action = sendKey(event.key, event.code, modifierBits(event));
    if (action !== 0) event.preventDefault();
    if (action === 2) toggleFullScreen();
  }, true);

  function typeText(text) {
    if (!running() || !text) return;
    current.ccall('vomp_text', null, ['string'], [text]);
    wake(current);
  }
  // The field that takes typed text (dead keys and input methods need one)
  // holds one selected blank between keys: a selection shows no caret, and
  // a caret's blink would cost the browser a frame twice a second.
  function readyTyping() {
    typing.value = ' ';
    typing.select();
  }
  typing.addEventListener('focus', readyTyping);
  typing.addEventListener('compositionend', function (event) { typeText(event.data); readyTyping(); });
  // A phone's touch keyboard gives its keys as edits of the field, their
  // keydown saying only "Unidentified": its delete key is Backspace, a new
  // line Enter. (A keyboard's own Backspace and Enter never reach the field.)
  var editKeys = { deleteContentBackward: 'Backspace', insertLineBreak: 'Enter', insertParagraph: 'Enter' };
  typing.addEventListener('input', function (event) {
    if (event.isComposing) return;
    var key = editKeys[event.inputType];
    if (event.inputType === 'insertText') typeText(event.data);
    else if (key && running()) sendKey(key, key, 0);
    readyTyping();
  });
  screenBox.addEventListener('pointerdown', function (event) { event.preventDefault(); typing.focus(); });

  // ------------------------------------------------------------ the player's files

  function download(name) {
    if (!current || !current.calledRun) return;
    var path = gameFolder + '/' + name;
    if (!current.FS.analyzePath(path).exists) return say(name + ': ei vielä ole. / ' + name + ': none yet.');
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([current.FS.readFile(path)], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
  }
  document.getElementById('download-save').addEventListener('click', function () { download('vomp.sav'); });
  document.getElementById('download-hall').addEventListener('click', function () { download('vomp.dat'); });

  var uploads = 0;
  function takeFile(file) {
    if (!current || !current.calledRun) return;
    var module = current;
    file.arrayBuffer().then(function (bytes) {
      var path = '/tmp/player-file-' + (++uploads);
      module.FS.writeFile(path, new Uint8Array(bytes));
      module.ccall('vomp_take_player_file', null, ['string'], [path]);
      wake(module);
    });
  }
  fileInput.addEventListener('change', function () {
    if (fileInput.files.length > 0) takeFile(fileInput.files[0]);
    fileInput.value = '';
    typing.focus();
  });
  document.addEventListener('dragover', function (event) { event.preventDefault(); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) takeFile(event.dataTransfer.files[0]);
  });

  // ------------------------------------------------------------ the language

  // Finnish unless the player chose English on this page; the browser's own
  // language is not asked. The programs read it when they start, as the
  // launcher's --language.
  var languageKey = 'vomp-language';
  function chosenLanguage() {
    try {
      return window.localStorage.getItem(languageKey) === 'en' ? 'en' : 'fi';
    } catch (error) {
      return languageButtons.en.getAttribute('aria-pressed') === 'true' ? 'en' : 'fi';
    }
  }

  function showLanguage(language) {
    Object.keys(languageButtons).forEach(function (name) {
      languageButtons[name].setAttribute('aria-pressed', String(name === language));
    });
  }

  // A game in progress keeps its language to its end; otherwise the
  // programs start again at once in the new one.
  function chooseLanguage(language) {
    if (language === chosenLanguage()) return;
    try {
      window.localStorage.setItem(languageKey, language);
    } catch (error) { /* kept for this visit only */ }
    showLanguage(language);
    if (running() && current._vomp_game_in_progress()) {
      languageNote.textContent = 'Kieli vaihtuu, kun peli alkaa seuraavan kerran. / The language changes at the next start.';
    } else if (running()) {
      start(choosingSound);
    }
    typing.focus();
  }
  Object.keys(languageButtons).forEach(function (name) {
    languageButtons[name].addEventListener('click', function () { chooseLanguage(name); });
  });
  showLanguage(chosenLanguage());

  // ------------------------------------------------------------ controls

  againButton.addEventListener('click', function () { start(false); });
  soundButton.addEventListener('click', function () {
    if (running() && current._vomp_game_in_progress() &&
        !window.confirm('Peli on kesken ja jää tallentamatta. / The game in progress will not be saved.')) return;
    start(true);
  });
  window.addEventListener('beforeunload', function (event) {
    if (running() && current._vomp_game_in_progress()) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // The running program, for the page's tests and the curious.
  window.vompCurrent = function () { return current; };

  new ResizeObserver(fitCanvas).observe(screenBox);
  fitCanvas();
  start(false);
})();
