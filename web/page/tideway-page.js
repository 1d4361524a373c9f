// The page around the game: downloads with real progress, the saves read before the game
// starts, full screen and audio on the first tap, the safe area, device tilt and the offline
// cache. The game itself is tideway.js / tideway.wasm; web/game-module.js is its side of this.
(function () {
  'use strict';
  const info = window.TIDEWAY_BUILD || { version: 'dev', sizes: {} };
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const bar = loading.querySelector('.bar');
  const statusText = loading.querySelector('.status');
  const canvas = document.getElementById('canvas');
  const errors = [];
  // Milliseconds from navigation to each step of the start, for the page's own tests.
  const timings = (window.tidewayTimings = {});
  const mark = (name) => { timings[name] = Math.round(performance.now()); };

  function show(id) {
    for (const screen of document.querySelectorAll('.screen')) {
      if (screen.id !== 'rotate') screen.hidden = screen.id !== id;
    }
  }
  for (const again of document.querySelectorAll('button.again')) {
    again.addEventListener('click', function () { location.reload(); });
  }

  // --- Progress: the wasm and the game's data download side by side; each counts its bytes.
  const progress = { wasm: 0, data: 0 };
  const expected = {
    wasm: info.sizes['tideway.wasm'] || 2e6,
    data: info.sizes['game.data'] || 6e6,
  };
  function showProgress() {
    const total = expected.wasm + expected.data;
    const done = Math.min(progress.wasm, expected.wasm) + Math.min(progress.data, expected.data);
    const percent = Math.min(100, Math.floor((100 * done) / total));
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
    statusText.textContent = percent < 100 ? 'Loading… ' + percent + '%' : 'Setting sail…';
  }

  // --- Safe area and tilt, read by the game every frame.
  const safeArea = { left: 0, right: 0, top: 0, bottom: 0 };
  const probe = document.getElementById('safe-probe');
  function measureSafeArea() {
    const style = getComputedStyle(probe);
    safeArea.top = parseFloat(style.paddingTop) || 0;
    safeArea.right = parseFloat(style.paddingRight) || 0;
    safeArea.bottom = parseFloat(style.paddingBottom) || 0;
    safeArea.left = parseFloat(style.paddingLeft) || 0;
  }
  measureSafeArea();
  window.addEventListener('resize', measureSafeArea);
  window.addEventListener('orientationchange', measureSafeArea);

  const hooks = {
    safeArea: safeArea,
    tilt: null,
    started: function () {
      mark('gameStarted');
      requestAnimationFrame(function () { requestAnimationFrame(function () { mark('firstFrame'); }); });
      document.body.classList.add('playing');
      show('none');
      canvas.focus();
      window.tidewayReady = true;
      fetchVoices();
    },
    failed: function (code) {
      document.body.classList.remove('playing');
      loading.hidden = true;
      const details = document.querySelector('#failure .details');
      details.textContent = errors.slice(-12).join('\n') || 'exit code ' + code;
      show('failure');
      window.tidewayFailed = details.textContent;
    },
    ended: function () {
      document.body.classList.remove('playing');
      show('ended');
    },
  };

  // Gravity in the frame of the screen as held: x along its width, y up it, z out of it, in g.
  function onOrientation(event) {
    if (event.beta === null || event.gamma === null) return;
    const b = (event.beta * Math.PI) / 180;
    const g = (event.gamma * Math.PI) / 180;
    let x = Math.cos(b) * Math.sin(g);
    let y = -Math.sin(b);
    const z = -Math.cos(b) * Math.cos(g);
    const angle = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
    const a = (angle * Math.PI) / 180;
    const sx = x * Math.cos(a) + y * Math.sin(a);
    const sy = -x * Math.sin(a) + y * Math.cos(a);
    x = sx;
    y = sy;
    hooks.tilt = { x: x, y: y, z: z };
  }
  function startTilt() {
    if (typeof DeviceOrientationEvent === 'undefined') return;
    const listen = function () { window.addEventListener('deviceorientation', onOrientation); };
    // iOS asks the player first, and only from inside a tap.
    if (typeof DeviceOrientationEvent.requestPermission === 'function') {
      DeviceOrientationEvent.requestPermission().then(function (answer) {
        if (answer === 'granted') listen();
      }).catch(function () {});
    } else {
      listen();
    }
  }

  // --- The first tap: full screen where the browser allows it, landscape, audio and tilt.
  let tapped = false;
  function firstTap() {
    if (tapped) return;
    tapped = true;
    const standalone = matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches;
    const root = document.documentElement;
    if (!standalone && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
      }).catch(function () {});
    }
    startTilt();
    if (window.Module && Module.tideway && Module.tideway.resumeAudio) Module.tideway.resumeAudio();
  }
  window.addEventListener('pointerup', firstTap, { capture: true });
  window.addEventListener('touchend', firstTap, { capture: true });
  window.addEventListener('keydown', firstTap, { capture: true });
  // The page is the game: no context menu, no pinch, no scrolling the page away.
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

  // --- The game's module.
  window.Module = {
    canvas: canvas,
    tideway: hooks,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      errors.push(text);
      if (errors.length > 200) errors.shift();
      console.error(text);
    },
    setStatus: function (text) {
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m) {
        progress.data = Number(m[1]);
        if (m[1] === m[2]) mark('dataDownloaded');
        showProgress();
      }
    },
    preRun: [function () { mark('runtimeReady'); }],
    // The wasm is fetched here rather than by the runtime so that its bytes can be counted.
    instantiateWasm: function (imports, receive) {
      fetchCounted('tideway.wasm', function (n) { progress.wasm = n; showProgress(); })
        .then(function (bytes) { mark('wasmDownloaded'); return WebAssembly.instantiate(bytes, imports); })
        .then(function (result) { mark('wasmCompiled'); receive(result.instance, result.module); })
        .catch(function (e) {
          errors.push('could not load tideway.wasm: ' + e);
          hooks.failed(1);
        });
      return {};
    },
  };

  function fetchCounted(url, onBytes) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      const reader = response.body.getReader();
      const chunks = [];
      let received = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            const all = new Uint8Array(received);
            let at = 0;
            for (const c of chunks) { all.set(c, at); at += c.length; }
            return all.buffer;
          }
          chunks.push(step.value);
          received += step.value.length;
          onBytes(received);
          return pump();
        });
      }
      return pump();
    });
  }

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = function () { reject(new Error('could not load ' + src)); };
      document.body.appendChild(s);
    });
  }

  // The captain's voice comes after the game runs: the first screens do not speak.
  function fetchVoices() {
    const before = Module.monitorRunDependencies;
    Module.monitorRunDependencies = function (left) {
      if (before) before(left);
      if (left === 0 && !window.tidewayVoices) {
        try {
          window.tidewayVoices = Module.ccall('tideway_voices_ready', 'number', [], []);
        } catch (e) {
          console.error('voices: ' + e);
        }
      }
    };
    loadScript('voice-data.js').catch(function (e) { console.warn('voices: ' + e.message + '; the captain stays silent'); });
  }

  // The data package first: it queues its download and holds the game's start until it is in.
  showProgress();
  loadScript('game-data.js')
    .then(function () { return loadScript('tideway.js'); })
    .catch(function (e) {
      errors.push(e.message);
      hooks.failed(1);
    });

  // --- Offline after the first visit, where the page is served over https or from localhost.
  if ('serviceWorker' in navigator && window.isSecureContext && !/[?&]nosw\b/.test(location.search)) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('offline cache: ' + e); });
    });
  }

  // For tests and tools on the same page: the driver's protocol (docs/driver.md).
  window.tidewayRequest = function (request) { return Module.tideway.request(request); };
})();
