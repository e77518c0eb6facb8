// The page around the game: checks what the browser can do, shows the loading bar, mounts the
// saved progress from IndexedDB before the game starts, starts the sound on the first touch and
// turns the browser's back gesture into the game's back key.
"use strict";

(function () {
  const cover = document.getElementById("cover");
  const fill = document.getElementById("fill");
  const message = document.getElementById("message");
  const canvas = document.getElementById("canvas");
  const saveDir = "/save";

  // The first failure is what the player reads: what follows from it (an abort after a failed
  // download, the download's own progress) does not write over it.
  let stopped = false;
  function fail(text) {
    if (stopped) return;
    stopped = true;
    document.getElementById("bar").style.display = "none";
    message.textContent = text;
    cover.classList.remove("gone");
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

  // Sound may only start after the player touches the page.
  function audioContext() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  function startSound() {
    const ctx = audioContext();
    // "interrupted": Safari's word for a context a call or another app took the sound from
    if (ctx && (ctx.state === "suspended" || ctx.state === "interrupted") && !document.hidden)
      ctx.resume();
  }
  for (const type of ["pointerdown", "touchend", "keydown"])
    window.addEventListener(type, startSound, {capture: true, passive: true});

  // A hidden page (another tab, the phone's home screen, the screen off) is silent: the browser
  // stops drawing it, but its sound would play on. The sound comes back with the page.
  let heldSound = false;
  document.addEventListener("visibilitychange", function () {
    const ctx = audioContext();
    if (!ctx) return;
    if (document.hidden && ctx.state === "running") {
      heldSound = true;
      ctx.suspend();
    } else if (!document.hidden && (heldSound || ctx.state === "interrupted")) {
      heldSound = false;
      ctx.resume();
    }
  });

  // The back gesture (or button) is the game's back key, as Escape is; the page stays.
  history.replaceState({neatly: "base"}, "");
  history.pushState({neatly: "game"}, "");
  window.addEventListener("popstate", function () {
    history.pushState({neatly: "game"}, "");
    if (window.Module && Module._neatly_back) Module._neatly_back();
  });

  // saving: a copy to IndexedDB runs; again: a write came meanwhile, copy once more after it.
  // loadingBytes: what the loading bar counts, both downloads once their sizes are known.
  window.neatlyPage = {firstFrameMs: null, stored: 0, loadingBytes: 0,
                       saving: false, again: false};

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

  // The program compiles while it downloads, as Emscripten's own loader does, counted on the way.
  // A browser without the streams this needs takes Emscripten's loader (the bar then counts the
  // data package alone).
  function instantiateCounted(imports, receive) {
    fetch("neatly.wasm", {credentials: "same-origin"}).then(function (response) {
      if (!response.ok) throw new Error("neatly.wasm: " + response.status + " " + response.statusText);
      const total = Number(response.headers.get("Content-Length")) || 0;
      let bytes = 0;
      const counted = response.body.pipeThrough(new TransformStream({
        transform: function (chunk, out) {
          bytes += chunk.byteLength;
          loaded("wasm", bytes, total);
          out.enqueue(chunk);
        },
      }));
      return WebAssembly.instantiateStreaming(
        new Response(counted, {headers: {"Content-Type": "application/wasm"}}), imports);
    }).then(function (result) {
      receive(result.instance, result.module);
    }, function (e) {
      couldNotStart(String((e && e.message) || e));
    });
    return {};
  }

  window.Module = {
    canvas: canvas,
    arguments: ["--data-dir", saveDir, "--size", canvas.clientWidth + "x" + canvas.clientHeight],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      if (stopped) return;
      // "Downloading data... (loaded/total)" while the data package comes in.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) loaded("data", Number(m[1]), Number(m[2]));
      else if (/^Running/.test(text || "")) message.textContent = "Starting…";
    },
    preRun: [function () {
      // The saved progress comes back from IndexedDB before main() opens the store.
      FS.mkdir(saveDir);
      FS.mount(IDBFS, {}, saveDir);
      addRunDependency("neatly-save");
      FS.syncfs(true, function (err) {
        if (err) console.error("Neatly: the saved progress could not be read: " + err);
        removeRunDependency("neatly-save");
      });
    }],
    neatlyFirstFrame: function () {
      neatlyPage.firstFrameMs = performance.now();  // since the navigation began
      fill.style.width = "100%";
      cover.classList.add("gone");
      canvas.focus();
      console.log("Neatly: first frame " + Math.round(neatlyPage.firstFrameMs) + " ms after the page was asked for");
    },
    neatlyQuit: function () {
      fail("Neatly has closed. Reload the page to play again.");
      document.getElementById("title").style.display = "";
    },
    // After every write the store has committed: the save folder on to IndexedDB.
    neatlySave: function () {
      if (neatlyPage.saving) {
        neatlyPage.again = true;
        return;
      }
      neatlyPage.saving = true;
      neatlyPage.again = false;
      FS.syncfs(false, function (err) {
        neatlyPage.saving = false;
        if (err) console.error("Neatly: saving to IndexedDB failed: " + err);
        else neatlyPage.stored++;
        if (neatlyPage.again) Module.neatlySave();
      });
    },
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
    // Sharing: the Web Share API with the picture where the browser shares files, else the
    // picture is downloaded and the text put on the clipboard.
    neatlyShare: function (id, subject, text, bytes, name) {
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
    },
    instantiateWasm: typeof WebAssembly.instantiateStreaming === "function" &&
                     typeof TransformStream === "function" ? instantiateCounted : undefined,
    onAbort: function (what) {
      if (!neatlyPage.firstFrameMs) couldNotStart(what);
      else fail("Neatly stopped: " + what + ". Reloading the page starts it again.");
    },
  };

  // Before the first frame: a download that broke off or was refused (the data package's
  // request throws, the program's fetch rejects) is told as such; anything else by its reason.
  const lostDownload =
    /NetworkError|Failed to fetch|fetching of the wasm|wasm binary file|neatly\.(data|wasm)/;
  const notLoaded = "The game could not be loaded. Check the connection and reload.";
  function couldNotStart(what) {
    if (neatlyPage.firstFrameMs) return;
    console.error("Neatly could not start: " + what);
    fail(lostDownload.test(what) ? notLoaded : "Neatly could not start: " + what);
  }
  window.addEventListener("error", function (e) { couldNotStart(String(e.message)); });
  window.addEventListener("unhandledrejection", function (e) {
    couldNotStart(String((e.reason && e.reason.message) || e.reason));
  });

  const script = document.createElement("script");
  script.src = "neatly.js";
  script.onerror = function () { fail(notLoaded); };
  document.body.appendChild(script);
})();
