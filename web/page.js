// The page around the game: checks what the browser can do, makes sure one tab at a time plays
// (and so writes the save), fetches the program and the data side by side with the loading bar
// counting from the first byte, mounts the saved progress from IndexedDB before the game starts
// and copies it back after each write, fetches what the first frame does not need after it,
// starts the sound on the first touch, leaves the browser's own keys to the browser, turns the
// browser's back gesture into the game's back key, asks to turn a phone held upright, and
// installs the service worker that keeps the game for offline play.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const cover = $("cover"), fill = $("fill"), message = $("message"), canvas = $("canvas");
  const saveDir = "/save";
  // The sizes of the two first downloads as built (scripts/web.sh writes them in), so that the bar
  // is right whatever the server says of them; empty: the bar trusts Content-Length.
  const builtSizes = {}; // SIZES
  // The pictures of the later levels, a package per level in the catalogue's order, each with the
  // files it brings (scripts/web.sh writes them in).
  const artPackages = []; // ART
  const params = new URLSearchParams(location.search);

  // saving: a copy to IndexedDB runs; again: a write came meanwhile, copy once more after it.
  // loadingBytes: what the loading bar counts, both downloads once their sizes are known.
  window.neatlyPage = {firstFrameMs: null, stored: 0, loadingBytes: 0, saving: false,
                       again: false, failedSaves: 0, laterArrived: false, persisted: null,
                       state: "starting"};

  // The first failure is what the player reads: what follows from it (an abort after a failed
  // download, the download's own progress) does not write over it.
  let stopped = false;
  function showCover(text) {
    $("bar").style.display = "none";
    message.textContent = text;
    cover.hidden = false;
    cover.removeAttribute("aria-hidden");
    cover.classList.remove("gone");
  }
  function fail(text) {
    if (stopped) return;
    stopped = true;
    neatlyPage.state = "stopped";
    showCover(text);
  }

  function hasWebGL() {
    try {
      const c = document.createElement("canvas");
      return !!(c.getContext("webgl2") || c.getContext("webgl"));
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("Neatly needs WebAssembly, which this browser does not have or has turned off. " +
         "A current Chrome, Firefox, Safari or Edge plays it.");
    return;
  }
  if (!hasWebGL()) {
    fail("Neatly needs WebGL, which this browser does not have or has turned off " +
         "(look for hardware acceleration in its settings).");
    return;
  }

  // ---- the browser's own keys ------------------------------------------------------------------
  // The game answers Escape (its back key) and nothing else: every other key, and the wheel with
  // Ctrl or Cmd held (zoom), goes to the browser as on any page (reload, zoom, full screen,
  // Alt+Left). These listeners sit before the game's, which would swallow them.
  const gameKeys = new Set(["Escape"]);
  for (const type of ["keydown", "keyup", "keypress"]) {
    window.addEventListener(type, function (e) {
      if (!gameKeys.has(e.key) || e.ctrlKey || e.altKey || e.metaKey) e.stopImmediatePropagation();
    }, {capture: true});
  }
  window.addEventListener("wheel", function (e) {
    if (e.ctrlKey || e.metaKey) e.stopImmediatePropagation();
  }, {capture: true, passive: true});

  // ---- sound -------------------------------------------------------------------------------------
  // Sound may only start after the player touches the page.
  function audioContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  function startSound() {
    const ctx = audioContext();
    // "interrupted": Safari's word for a context a call or another app took the sound from
    if (ctx && (ctx.state === "suspended" || ctx.state === "interrupted") && !document.hidden &&
        neatlyPage.state === "playing")
      ctx.resume();
  }
  for (const type of ["pointerdown", "touchend", "keydown"])
    window.addEventListener(type, startSound, {capture: true, passive: true});

  // A hidden page (another tab, the phone's home screen, the screen off) is silent: the browser
  // stops drawing it, but its sound would play on. The sound comes back with the page. Hiding
  // may be the last moment the page has: a save that could not be copied is tried once more.
  let heldSound = false;
  document.addEventListener("visibilitychange", function () {
    if (document.hidden) saveIfBehind();
    const ctx = audioContext();
    if (!ctx) return;
    if (document.hidden && ctx.state === "running") {
      heldSound = true;
      ctx.suspend();
    } else if (!document.hidden && (heldSound || ctx.state === "interrupted") &&
               neatlyPage.state === "playing") {
      heldSound = false;
      ctx.resume();
    }
  });
  window.addEventListener("pagehide", saveIfBehind);
  function silence() {
    const ctx = audioContext();
    if (ctx && ctx.state !== "closed") ctx.suspend();
  }

  // ---- the back gesture --------------------------------------------------------------------------
  // The back gesture (or button) is the game's back key, as Escape is, and the page stays, unless
  // the game has nothing to close (Home with no panel open): then it quits, which on a page is
  // leaving it, and the browser goes back for real.
  history.replaceState({neatly: "base"}, "");
  history.pushState({neatly: "game"}, "");
  let backAt = -1;  // the game frame of the last back gesture, while its answer is awaited
  window.addEventListener("popstate", function () {
    // A tab not playing (loading, open elsewhere, left) has nothing to close: the next back leaves.
    if (neatlyPage.state !== "playing" || !Module._neatly_back) return;
    Module._neatly_back();
    backAt = clock().frame;
    // A few frames later the game has either quit (neatlyQuit leaves) or taken the key itself.
    const waitForAnswer = function () {
      if (neatlyPage.state !== "playing") return;
      if (clock().frame < backAt + 3 && !document.hidden) {
        requestAnimationFrame(waitForAnswer);
        return;
      }
      backAt = -1;
      history.pushState({neatly: "game"}, "");
    };
    requestAnimationFrame(waitForAnswer);
  });
  function clock() {
    try {
      return JSON.parse(Module.UTF8ToString(Module._neatly_clock()));
    } catch (e) {
      return {frame: 0, time: 0};
    }
  }
  // Back from another page to this one kept frozen (the back-forward cache) after the game left:
  // the game starts again.
  window.addEventListener("pageshow", function (e) {
    if (e.persisted && neatlyPage.state === "left") location.reload();
  });

  // ---- what the page says while the game goes on ---------------------------------------------------
  const notice = $("notice");
  let noticeDismissed = "";
  // What the page says over the game, or nothing; words set aside with OK stay aside until the
  // trouble they speak of has passed and come back.
  function tell(text) {
    if (!text) {
      notice.hidden = true;
      noticeDismissed = "";
      return;
    }
    if (noticeDismissed === text) return;
    $("noticetext").textContent = text;
    notice.hidden = false;
  }
  $("noticeok").addEventListener("click", function () {
    noticeDismissed = $("noticetext").textContent;
    notice.hidden = true;
    canvas.focus();
  });
  const cannotKeep = "This browser is not keeping Neatly's progress right now (its storage is " +
                     "full or turned off, as in a private window). You can play on; the page " +
                     "keeps trying, and progress made meanwhile may be lost when it closes.";

  // ---- progress: the store's folder in IndexedDB ---------------------------------------------------
  // After every write the store has committed, the folder is copied to IndexedDB. A copy that
  // fails (storage full, a private window) is tried again on a timer, each wait longer, and
  // whenever the page is hidden, until one lands.
  let retry = null, retryWait = 2000;
  function saveIfBehind() {
    if (neatlyPage.failedSaves > 0 && neatlyPage.state === "playing") neatlySave();
  }
  function neatlySave() {
    if (!["loading", "playing", "handing over"].includes(neatlyPage.state)) return;
    if (neatlyPage.saving) {
      neatlyPage.again = true;
      return;
    }
    if (retry) {
      clearTimeout(retry);
      retry = null;
    }
    neatlyPage.saving = true;
    neatlyPage.again = false;
    FS.syncfs(false, function (err) {
      neatlyPage.saving = false;
      if (err) {
        neatlyPage.failedSaves++;
        console.error("Neatly: saving to IndexedDB failed (trying again in " + retryWait / 1000 +
                      " s): " + err);
        tell(cannotKeep);
        if (!neatlyPage.again) {
          retry = setTimeout(function () { retry = null; neatlySave(); }, retryWait);
          retryWait = Math.min(retryWait * 2, 60000);
        }
      } else {
        neatlyPage.stored++;
        if (neatlyPage.failedSaves) {
          neatlyPage.failedSaves = 0;
          tell("");
        }
        retryWait = 2000;
        keepStorage();
      }
      if (neatlyPage.again) neatlySave();
      // A hand-over lets go of the game only once its last copy has landed.
      else if (afterSaved && !neatlyPage.saving) afterSaved(!err);
    });
  }
  let afterSaved = null;  // the hand-over waits for the last copy
  // Asked once progress exists: the browser may then keep the site's storage under pressure.
  let askedToKeep = false;
  function keepStorage() {
    if (askedToKeep || !navigator.storage || !navigator.storage.persist) return;
    askedToKeep = true;
    navigator.storage.persist().then(function (granted) {
      neatlyPage.persisted = granted;
    }, function () {});
  }

  // ---- one tab plays -------------------------------------------------------------------------------
  // The game runs in one tab of the site at a time, the one that holds the lock; only it writes
  // the save. Another tab says the game is open elsewhere and offers to play there: it queues for
  // the lock and asks the tab playing to hand over, which stops its game, copies its last writes
  // to IndexedDB and reloads as a tab that offers the same (the reload lets go of the lock); the
  // new tab then starts from that save. Whoever asked last plays. A copy that fails keeps the
  // game where it is (handOver, below). A tab playing that does not answer within 8 s (frozen in
  // the background) can have the lock taken from it ("Play here anyway"); it then stops without
  // writing again.
  const lockName = "neatly-game";
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("neatly") : null;
  let holding = false, queued = null, stealTimer = null;
  function elsewhere(text, anyway) {
    neatlyPage.state = "elsewhere";
    showCover(text);
    $("playhere").textContent = anyway ? "Play here anyway" : "Play here";
    $("playhere").hidden = false;
  }
  // The lock for this tab; once granted it is held until the page goes. Taken from this tab by
  // another that could not wait (below), the game here stops at once.
  function requestLock(options) {
    navigator.locks.request(lockName, options, holdAndStart).catch(function () {
      if (holding) lostLock();
    });
  }
  $("playhere").addEventListener("click", function () {
    $("playhere").hidden = true;
    if (neatlyPage.state === "stuck") {
      // The tab playing never answered (frozen in the background, say): take the lock from it.
      if (queued) queued.abort();
      requestLock({steal: true});
      return;
    }
    showCover("Moving the game to this tab…");
    neatlyPage.state = "waiting";
    queued = typeof AbortController === "function" ? new AbortController() : null;
    requestLock(queued ? {signal: queued.signal} : {});
    if (channel) channel.postMessage({type: "take"});
    stealTimer = setTimeout(function () {
      if (neatlyPage.state !== "waiting") return;
      elsewhere("The other tab does not answer.", true);
      neatlyPage.state = "stuck";
    }, 8000);
  });
  function holdAndStart(lock) {
    if (!lock) return;
    holding = true;
    clearTimeout(stealTimer);
    start();
    // Someone asked while this tab waited its own turn: the game goes on to them.
    navigator.locks.query().then(function (state) {
      if (state.pending.some(function (p) { return p.name === lockName; })) handOver();
    }, function () {});
    return new Promise(function () {});  // held until the page goes
  }
  // The save is the other tab's now: nothing more is written from here, not even a last copy.
  function lostLock() {
    holding = false;
    if (neatlyPage.state === "playing") Module._neatly_hand_over();
    neatlyPage.state = "lost";  // no copy to IndexedDB from here on
    silence();
    sessionStorage.setItem("neatly.elsewhere", "1");
    location.reload();
  }
  if (channel) {
    channel.onmessage = function (e) {
      const type = e.data && e.data.type;
      if (type === "take" && holding) handOver();
      // The tab playing has heard: it is alive, and answers once its last copy is done.
      if (type === "handing over" && neatlyPage.state === "waiting") clearTimeout(stealTimer);
      if (type === "kept" && neatlyPage.state === "waiting") notHandedOver();
    };
  }
  // The tab playing hands over only once its progress is in IndexedDB: were the new tab to start
  // from an older copy, what this one wrote since would be lost. A last copy that fails leaves
  // the game here, playing on (the page keeps trying to save), and the tab that asked is told.
  function handOver() {
    if (neatlyPage.state === "handing over") return;
    const wasPlaying = neatlyPage.state === "playing";
    neatlyPage.state = "handing over";
    if (channel) channel.postMessage({type: "handing over"});
    const goAway = function () {
      sessionStorage.setItem("neatly.elsewhere", "1");
      location.reload();
    };
    if (!wasPlaying) {
      goAway();  // nothing written yet that is not in IndexedDB already
      return;
    }
    silence();
    Module._neatly_hand_over();  // no frame, and so no write, after this
    afterSaved = function (saved) {
      afterSaved = null;
      if (saved) {
        goAway();
        return;
      }
      console.error("Neatly: the game stays in this tab: its progress could not be saved for another");
      if (channel) channel.postMessage({type: "kept"});
      neatlyPage.state = "playing";
      Module._neatly_pause(0);
      startSound();
      fitShape(true);
    };
    neatlySave();  // the last copy; afterSaved runs once it (and any after it) is done
  }
  // The tab playing could not save its progress for this one: it plays on there.
  function notHandedOver() {
    clearTimeout(stealTimer);
    if (queued) queued.abort();
    queued = null;
    elsewhere("Neatly could not be moved here: the other tab cannot save its progress right now, " +
              "so it plays on there. Try again in a moment.");
    $("playhere").textContent = "Try again";
  }
  function claim() {
    if (sessionStorage.getItem("neatly.elsewhere") === "1") {
      sessionStorage.removeItem("neatly.elsewhere");
      elsewhere("Neatly is now playing in another tab.");
      return;
    }
    if (!navigator.locks) {
      start();  // an older browser: no way to know of other tabs, each plays on its own
      return;
    }
    navigator.locks.request(lockName, {ifAvailable: true}, function (lock) {
      if (!lock) {
        elsewhere("Neatly is open in another tab.");
        return;
      }
      return holdAndStart(lock);
    }).catch(function () {
      if (holding) lostLock();
    });
  }

  // ---- the downloads ---------------------------------------------------------------------------------
  // The bar counts both downloads, the data package and the program, as they come in side by
  // side; it never runs backwards when the second one's size becomes known.
  const downloads = {};
  let shown = 0;
  function loaded(what, bytes, total) {
    if (stopped || !total) return;
    downloads[what] = [Math.min(bytes, total), total];
    let sum = 0, all = 0;
    for (const k in downloads) {
      sum += downloads[k][0];
      all += downloads[k][1];
    }
    neatlyPage.loadingBytes = all;
    shown = Math.max(shown, Math.min(100, (100 * sum) / all));
    fill.style.width = shown + "%";
    message.textContent = "Loading… " + Math.round(all / 1048576 * 10) / 10 + " MB";
  }

  // A file fetched and counted as it comes in; a refusal or a break is an error naming the file.
  function counted(file, onBytes) {
    return fetch(file, {credentials: "same-origin"}).then(function (response) {
      if (!response.ok) throw new Error(file + ": " + response.status + " " + response.statusText);
      const encoded = response.headers.get("Content-Encoding");
      const total = builtSizes[file] ||
                    (!encoded || encoded === "identity" ? Number(response.headers.get("Content-Length")) : 0);
      if (!response.body || typeof TransformStream !== "function") return response;
      let bytes = 0;
      if (onBytes) onBytes(0, total);
      return new Response(response.body.pipeThrough(new TransformStream({
        transform: function (chunk, out) {
          bytes += chunk.byteLength;
          if (onBytes) onBytes(bytes, total);
          out.enqueue(chunk);
        },
      })), {headers: response.headers});
    }).catch(function (e) {
      throw new Error(file + ": " + ((e && e.message) || e));
    });
  }

  // The files of a package (scripts/web.sh packs them): a little-endian length, that many bytes of
  // JSON listing [path, size] in order, then the files' bytes one after another.
  function unpack(buffer, root) {
    const view = new DataView(buffer);
    const headLength = view.getUint32(0, true);
    const list = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headLength)));
    let at = 4 + headLength;
    for (const [name, size] of list) {
      const file = root + "/" + name;
      FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
      FS.writeFile(file, new Uint8Array(buffer, at, size), {canOwn: true});
      at += size;
    }
    if (at !== buffer.byteLength) throw new Error("a package's files do not add up to its size");
    return list.length;
  }

  function start() {
    neatlyPage.state = "loading";
    const program = counted("neatly.wasm", function (b, t) { loaded("wasm", b, t); });
    const compiled = typeof WebAssembly.compileStreaming === "function"
      ? program.then(function (r) {
        return WebAssembly.compileStreaming(
          new Response(r.body, {headers: {"Content-Type": "application/wasm"}}));
      })
      : program.then(function (r) { return r.arrayBuffer(); }).then(WebAssembly.compile);
    const data = counted("neatly.data", function (b, t) { loaded("data", b, t); })
      .then(function (r) { return r.arrayBuffer(); });
    compiled.catch(couldNotStart);
    data.catch(couldNotStart);

    const args = ["--data-dir", saveDir, "--size", canvas.clientWidth + "x" + canvas.clientHeight];
    if (params.get("ads") === "fill") args.push("--ads", "fill");  // the stand-ins, for a demonstration
    // ?generate=KIND[&seed=N&difficulty=D]: no game, one generated level written and kept in
    // neatlyPage.generated, as `neatly --generate` writes it on the desktop (the same bytes).
    const generate = params.get("generate");
    if (generate) {
      args.splice(0, args.length, "--generate", generate, "--seed", params.get("seed") || "0",
                  "--difficulty", params.get("difficulty") || "1", "--out", "/generated.json",
                  "--data-dir", "/generating");
    }
    window.Module = {
      canvas: canvas,
      arguments: args,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      setStatus: function (text) {
        if (!stopped && /^Running/.test(text || "")) message.textContent = "Starting…";
      },
      instantiateWasm: function (imports, receive) {
        compiled.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) {
            receive(instance, module);
          });
        }).catch(couldNotStart);
        return {};
      },
      postRun: [function () {
        if (!generate) return;
        try {
          neatlyPage.generated = FS.readFile("/generated.json", {encoding: "utf8"});
        } catch (e) {
          neatlyPage.generated = "";
        }
      }],
      preRun: [function () {
        // The game's data, then the saved progress from IndexedDB, before main() opens the store.
        addRunDependency("neatly-data");
        data.then(function (buffer) {
          unpack(buffer, "/data");
          removeRunDependency("neatly-data");
        }).catch(couldNotStart);
        // The level maker measures the pictures it draws from, every level's: all of them first.
        if (generate) {
          addRunDependency("neatly-art");
          Promise.all(artQueue.map(function (pack) {
            return counted(pack).then(function (r) { return r.arrayBuffer(); });
          })).then(function (buffers) {
            for (const buffer of buffers) unpack(buffer, "/data");
            artHere.clear();
            for (const pack of artQueue.splice(0)) artHere.add(pack);
            removeRunDependency("neatly-art");
          }).catch(couldNotStart);
        }
        FS.mkdir(saveDir);
        FS.mount(IDBFS, {}, saveDir);
        addRunDependency("neatly-save");
        FS.syncfs(true, function (err) {
          if (err) {
            console.error("Neatly: the saved progress could not be read: " + err);
            tell(cannotKeep);
          }
          removeRunDependency("neatly-save");
        });
      }],
      neatlyFirstFrame: firstFrame,
      neatlyQuit: leave,
      neatlySave: neatlySave,
      neatlyArriving: neatlyArriving,
      // Analytics: the console, and the latest events in localStorage.
      neatlyAnalytics: function (line) {
        console.log("Neatly analytics: " + line);
        try {
          const kept = JSON.parse(localStorage.getItem("neatly.analytics") || "[]");
          const event = JSON.parse(line);
          event.time = new Date().toISOString();
          kept.push(event);
          localStorage.setItem("neatly.analytics", JSON.stringify(kept.slice(-200)));
        } catch (e) {
          // private browsing or a full store: the console line is what is left
        }
      },
      neatlyShare: share,
      onAbort: function (what) {
        if (!neatlyPage.firstFrameMs) couldNotStart(what);
        else fail("Neatly stopped: " + what + ". Reloading the page starts it again.");
      },
    };
    const script = document.createElement("script");
    script.src = "neatly.js";
    script.onerror = function () { fail(notLoaded); };
    document.body.appendChild(script);
  }

  function firstFrame() {
    neatlyPage.firstFrameMs = performance.now();  // since the navigation began
    neatlyPage.state = "playing";
    fill.style.width = "100%";
    cover.classList.add("gone");
    // Gone for screen readers too once it has faded.
    setTimeout(function () {
      if (neatlyPage.state !== "playing") return;
      cover.hidden = true;
      cover.setAttribute("aria-hidden", "true");
    }, 400);
    canvas.focus();
    console.log("Neatly: first frame " + Math.round(neatlyPage.firstFrameMs) + " ms after the page was asked for");
    fitShape();
    if (document.fonts) document.fonts.load("bold 20px Quicksand").catch(function () {});
    // What the first frame did not need: the later levels' pictures, and beside them the music
    // and the hint pictures.
    const artIn = new Promise(function (resolve) { artDone = resolve; });
    fetchArt();
    const laterIn = counted("neatly-later.pack").then(function (r) { return r.arrayBuffer(); }).then(function (buffer) {
      unpack(buffer, "/data");
      neatlyPage.laterSounds = Module.ccall("neatly_sounds_arrived", "number", ["string"], ["/data/later/sounds"]);
      neatlyPage.laterArrived = true;
    }).catch(function (e) {
      // The game plays on with the short stand-ins (silence, no hint picture) until a reload.
      console.error("Neatly: the music and hint pictures could not be loaded: " + e.message);
    });
    Promise.all([artIn, laterIn]).then(keepForOffline);
  }

  // ---- the later levels' pictures ---------------------------------------------------------------
  // Fetched one package after another from the first frame on, in the catalogue's order. A
  // picture the game asks for that is in a package not yet here is on its way (the game waits for
  // it behind its loading panel): that package is fetched next. A package that does not come is
  // asked for again, each wait longer.
  const artOf = new Map();  // "/data/generated/sprites/...png" -> its package
  const artQueue = [], artHere = new Set();
  for (const [file, files] of artPackages) {
    artQueue.push(file);
    for (const f of files) artOf.set("/data/" + f, file);
  }
  let artBusy = null, artWait = 2000, artRetry = null, artDone = null;
  const artWanted = new Set();  // packages the game waits for
  const artLost = "The pictures of this level could not be loaded. Check the connection: the page " +
                  "keeps trying, and the level starts when they arrive.";
  neatlyPage.artPackages = artPackages.length;
  neatlyPage.artArrived = 0;
  function neatlyArriving(file) {
    const pack = artOf.get(file);
    if (!pack || artHere.has(pack)) return 0;
    if (pack !== artBusy) {
      artQueue.splice(artQueue.indexOf(pack), 1);
      artQueue.unshift(pack);
    }
    neatlyPage.artAsked = (neatlyPage.artAsked || 0) + 1;
    artWanted.add(pack);
    if (artRetry) {  // waited for now: no more waiting to ask again
      clearTimeout(artRetry);
      artRetry = null;
    }
    setTimeout(fetchArt, 0);  // not inside the game's frame
    return 1;
  }
  function fetchArt() {
    if (artBusy || artRetry || neatlyPage.state === "stopped") return;
    if (!artQueue.length) {
      if (artDone) artDone();
      artDone = null;
      return;
    }
    const pack = artBusy = artQueue[0];
    counted(pack).then(function (r) { return r.arrayBuffer(); }).then(function (buffer) {
      unpack(buffer, "/data");
      artQueue.shift();
      artHere.add(pack);
      neatlyPage.artArrived = artHere.size;
      artWait = 2000;
      if (Module._neatly_art_arrived) Module._neatly_art_arrived();
      if (artWanted.delete(pack) && !notice.hidden && $("noticetext").textContent === artLost) tell("");
    }, function (e) {
      console.error("Neatly: the pictures " + pack + " brings could not be loaded (trying again in " +
                    artWait / 1000 + " s): " + e.message);
      if (artWanted.has(pack)) tell(artLost);
      artRetry = setTimeout(function () { artRetry = null; fetchArt(); }, artWait);
      artWait = Math.min(artWait * 2, 60000);
    }).then(function () {
      artBusy = null;
      fetchArt();
    });
  }

  // Kept for offline play from now on, and started at once next time; once the later package is
  // in, so that the worker's copies do not slow it down.
  function keepForOffline() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("Neatly: no offline copy: " + e);
    });
  }

  // The game quit (the back key at Home): a page cannot close itself, so it leaves, silent and
  // saved; back on this page later the game starts again.
  function leave() {
    neatlyPage.state = "left";
    silence();
    showCover("Neatly has closed.");
    history.back();  // the page before this one, if there is one
    setTimeout(function () {
      if (document.visibilityState === "visible" && neatlyPage.state === "left") {
        showCover("Neatly has closed. Reload the page to play again.");
      }
    }, 1500);
  }

  // Sharing: the Web Share API with the picture where the browser shares files, else the
  // picture is downloaded and the text put on the clipboard.
  function share(id, subject, text, bytes, name) {
    const done = function (shared) { Module._neatly_share_done(id, shared ? 1 : 0); };
    const file = bytes.length ? new File([bytes], name || "neatly.png", {type: "image/png"}) : null;
    const data = {title: subject, text: text};
    if (file) data.files = [file];
    if (navigator.share && (!file || (navigator.canShare && navigator.canShare(data)))) {
      navigator.share(data).then(function () { done(true); }, function () { done(false); });
      return;
    }
    if (file) {
      const a = document.createElement("a");
      a.href = URL.createObjectURL(file);
      a.download = file.name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
    }
    if (text && navigator.clipboard) navigator.clipboard.writeText(text).catch(function () {});
    done(!!file || !!text);
  }

  // ---- a phone held upright -----------------------------------------------------------------------------
  // Home, its panels and the screens the game lays out for a tall window play upright. The
  // authored levels are laid out on their side: there a phone held upright gets a card that asks
  // to turn it (the game stands still behind it), with full screen and a landscape lock where the
  // browser has them. "Play upright anyway" keeps the small picture until the phone is next
  // turned. The game says which screen it shows, so the card is looked at again as screens change.
  const turn = $("turn");
  const phone = window.matchMedia("(pointer: coarse)");
  let upright = false, anyway = false;
  function screenPlaysUpright() {
    return !!(window.Module && Module._neatly_upright_layout && Module._neatly_upright_layout());
  }
  // again: the game was held for another reason (a hand-over) and plays again; the card decides.
  function fitShape(again) {
    const isUpright = phone.matches && innerHeight > innerWidth && Math.min(innerWidth, innerHeight) < 600;
    if (isUpright !== upright) anyway = false;
    upright = isUpright;
    const card = upright && !anyway && neatlyPage.state === "playing" && !screenPlaysUpright();
    if (card === !turn.hidden && again !== true) return;
    turn.hidden = !card;
    // A game handing over stands still whatever the card says.
    if (window.Module && Module._neatly_pause && neatlyPage.state === "playing")
      Module._neatly_pause(card ? 1 : 0);
    if (!card) canvas.focus();
  }
  window.addEventListener("resize", function () { fitShape(); });
  setInterval(function () { if (upright) fitShape(); }, 250);
  if (screen.orientation) screen.orientation.addEventListener("change", function () { fitShape(); });
  const canLock = !!(document.fullscreenEnabled && screen.orientation && screen.orientation.lock);
  $("fullscreen").hidden = !canLock;
  $("fullscreen").addEventListener("click", function () {
    document.documentElement.requestFullscreen({navigationUI: "hide"}).then(function () {
      return screen.orientation.lock("landscape");
    }).catch(function (e) {
      console.warn("Neatly: no landscape lock here: " + e);
    });
  });
  $("upright").addEventListener("click", function () {
    anyway = true;
    fitShape();
  });

  // Before the first frame: a download that broke off or was refused (the data package or the
  // program) is told as such; anything else by its reason.
  const lostDownload =
    /NetworkError|Failed to fetch|fetching of the wasm|wasm binary file|neatly\.(data|wasm)/;
  const notLoaded = "The game could not be loaded. Check the connection and reload.";
  function couldNotStart(what) {
    if (neatlyPage.firstFrameMs) return;
    what = String((what && what.message) || what);
    console.error("Neatly could not start: " + what);
    fail(lostDownload.test(what) ? notLoaded : "Neatly could not start: " + what);
  }
  window.addEventListener("error", function (e) { couldNotStart(String(e.message)); });
  window.addEventListener("unhandledrejection", function (e) {
    couldNotStart(String((e.reason && e.reason.message) || e.reason));
  });

  claim();
})();
