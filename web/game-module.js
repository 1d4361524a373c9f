// The browser half of the engine's web backends, run inside the game's script before main:
// the saves in IndexedDB, links, audio and the page's visibility. The page's own script
// (page/tideway-page.js) fills in Module.tideway's hooks before this runs.
Module.tideway = Module.tideway || {};
(function (t) {
  t.safeArea = t.safeArea || { left: 0, right: 0, top: 0, bottom: 0 };
  t.tilt = t.tilt || null;
  t.started = t.started || function () {};
  t.failed = t.failed || function () {};
  t.ended = t.ended || function () {};

  // --- Saves: one IndexedDB record per key. Every put is a transaction of its own, made at
  // once, so a value is on its way to disk before the frame that set it ends.
  const dbName = 'tideway';
  const storeName = 'prefs';
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('tideway-saves') : null;
  const inFlight = new Set();
  let db = null;
  let values = {};

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      if (typeof indexedDB === 'undefined') {
        reject(new Error('no IndexedDB'));
        return;
      }
      const request = indexedDB.open(dbName, 1);
      request.onupgradeneeded = function () { request.result.createObjectStore(storeName); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  function readAll(database) {
    return new Promise(function (resolve, reject) {
      const out = {};
      const cursor = database.transaction(storeName, 'readonly').objectStore(storeName).openCursor();
      cursor.onsuccess = function () {
        const c = cursor.result;
        if (!c) {
          resolve(out);
          return;
        }
        out[c.key] = c.value;
        c.continue();
      };
      cursor.onerror = function () { reject(cursor.error); };
    });
  }

  function commit(change) {
    if (!db) {
      return;
    }
    let tx;
    try {
      tx = db.transaction(storeName, 'readwrite', { durability: 'strict' });
    } catch (e) {
      console.error('saves: could not start a commit: ' + e);
      return;
    }
    change(tx.objectStore(storeName));
    const done = new Promise(function (resolve) {
      tx.oncomplete = function () { resolve(true); };
      tx.onabort = tx.onerror = function () {
        console.error('saves: a commit failed: ' + tx.error);
        resolve(false);
      };
    });
    inFlight.add(done);
    done.then(function () { inFlight.delete(done); });
  }

  t.saves = {
    kept: false, // false when the browser gives no IndexedDB: progress lasts until the page closes
    values: function () { return values; },
    put: function (key, value) {
      values[key] = value;
      commit(function (store) { store.put(value, key); });
      if (channel) channel.postMessage({ key: key, value: value });
    },
    clear: function () {
      values = {};
      commit(function (store) { store.clear(); });
      if (channel) channel.postMessage({ clear: true });
    },
    // Resolves once every commit made so far is on disk (true) or has failed (false).
    settled: function () {
      return Promise.all(Array.from(inFlight)).then(function (r) { return r.every(Boolean); });
    },
  };

  if (channel) {
    channel.onmessage = function (event) {
      const m = event.data || {};
      if (m.clear === true) {
        values = {};
        if (Module.calledRun) Module.ccall('tideway_saves_cleared', null, [], []);
      } else if (typeof m.key === 'string' && Number.isInteger(m.value)) {
        values[m.key] = m.value;
        if (Module.calledRun) Module.ccall('tideway_saves_changed', null, ['string', 'number'], [m.key, m.value]);
      }
    };
  }

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    addRunDependency('tideway-saves');
    openDatabase()
      .then(function (database) {
        db = database;
        db.onversionchange = function () { db.close(); db = null; };
        t.saves.kept = true;
        return readAll(database);
      })
      .then(function (read) { values = read; })
      .catch(function (e) { console.warn('saves: not kept (' + e + '); progress lasts until the page closes'); })
      .finally(function () { removeRunDependency('tideway-saves'); });
  });

  // --- Links open in a new tab that gets no handle on this one.
  t.openLink = function (url) {
    if (!/^https:\/\//i.test(url)) return false;
    window.open(url, '_blank', 'noopener,noreferrer');
    return true;
  };

  // --- Audio: browsers start audio suspended until a tap, and a hidden page falls silent.
  function audioContexts() {
    const out = [];
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (const id in AL.contexts) {
        const c = AL.contexts[id];
        if (c && c.audioCtx) out.push(c.audioCtx);
      }
    }
    return out;
  }
  t.resumeAudio = function () {
    if (document.hidden) return;
    audioContexts().forEach(function (c) { if (c.state !== 'running') c.resume(); });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      audioContexts().forEach(function (c) { c.suspend(); });
    } else {
      t.resumeAudio();
    }
  });
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, t.resumeAudio, { capture: true, passive: true });
  });

  // --- The driver's protocol, for the page's script and its tests.
  t.request = function (request) {
    const line = typeof request === 'string' ? request : JSON.stringify(request);
    return JSON.parse(Module.ccall('tideway_request', 'string', ['string'], [line]));
  };
})(Module.tideway);
