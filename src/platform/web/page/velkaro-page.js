'use strict';
// Velkaro's page: everything the game needs from the browser, for the WebAssembly module that
// runs the engine, the game and the scene (velkaro.js and velkaro.wasm beside this file).
//
// Sections: messages | one tab at a time | loading | drawing | input | frames | sound |
//           storage | network, pictures, timers | the data folder | notices, sharing, links |
//           offline and updates | start
//
// Design rules:
//  - The module never waits on the browser: what takes time here (fonts, pictures, fetches,
//    the notice permission) is done before start or answered later through the main loop.
//  - Frames are requested only while something moves or is due; a still screen requests none
//    and wakes on input, on a timer for the next due time, or when a fetch ends.
//  - Any failure before the first frame shows a readable message instead of a blank page.
(function () {
  const StoragePrefix = 'velkaro.';
  const BarColour = '#181220';
  const CanvasColour = '#faf7fc';
  const FontFamily = 'VelkaroSans';
  // steps: when each step of the start ended (the page's clock, from navigation), for bench/.
  const stats = { animationFramesRequested: 0, framesRun: 0, firstFrameAt: 0, paintMs: [], frameMs: [], steps: {} };
  window.velkaroStats = stats;
  const stepDone = (name) => (stats.steps[name] = stats.steps[name] || performance.now());
  stepDone('script');

  const canvas = document.getElementById('game');
  const ctx = canvas.getContext('2d', { alpha: false });
  let started = false;
  let stopped = false;

  // ---- messages ----------------------------------------------------------------------------

  function showMessage(title, text, buttonText, onButton) {
    const box = document.getElementById('message');
    box.querySelector('h1').textContent = title;
    box.querySelector('p').textContent = text;
    const button = box.querySelector('button');
    button.hidden = !buttonText;
    button.textContent = buttonText || '';
    button.onclick = onButton || null;
    box.classList.add('shown');
    if (buttonText) button.focus();
  }

  function hideMessage() {
    document.getElementById('message').classList.remove('shown');
  }

  function fail(what, detail) {
    console.error('velkaro: ' + what + (detail ? ': ' + detail : ''));
    stopped = true;
    showMessage('Velkaro could not start', what + '. Check the connection and reload the page.', 'Reload', () =>
      location.reload());
  }

  // ---- one tab at a time ---------------------------------------------------------------------
  // As the desktop's folder lock keeps a second copy out, the page holds a Web Lock while it
  // plays. A second tab finds it taken and offers to play there instead: it then steals the
  // lock, and the first tab stops (after saving) and offers the same.

  const LockName = 'velkaro-game';
  let releaseLock = null;

  function holdLock(options) {
    return new Promise((resolve, reject) => {
      navigator.locks
        .request(LockName, options, (lock) => {
          if (!lock) {
            resolve(false);
            return undefined;
          }
          resolve(true);
          return new Promise((release) => (releaseLock = release));
        })
        .catch((error) => {
          if (started) lostToAnotherTab();
          else reject(error);
        });
    });
  }

  async function takeLock() {
    if (!navigator.locks) return; // an old browser: play without the guard
    if (await holdLock({ ifAvailable: true })) return;
    await new Promise((resolve) =>
      showMessage(
        'Velkaro is open in another tab',
        'Only one tab plays at a time, so that your progress is never overwritten.',
        'Play here instead',
        () => {
          hideMessage();
          holdLock({ steal: true }).then(resolve, resolve);
        }
      )
    );
  }

  function lostToAnotherTab() {
    if (stopped) return;
    stopped = true;
    if (window.Module && Module._velkaro_suspend) Module._velkaro_suspend();
    showMessage('Velkaro is playing in another tab', 'Your progress is saved there.', 'Play here instead', () =>
      location.reload()
    );
  }

  // ---- loading -------------------------------------------------------------------------------

  const pictures = new Map(); // asset path -> HTMLImageElement, loaded
  // Loading an SVG picture costs the browser a document of its own (about 5 ms each, four times
  // that on a slow phone), so a start loads only the pictures the last start's first frame asked
  // for (kept in localStorage) and the rest after its first frame. One asked for before it is in
  // is drawn into its canvas once loaded, and the screen is painted again.
  const FirstPictures = 'velkaro-first-pictures';
  const laterPictures = new Map(); // asset path -> { size: [w, h] from the SVG, waiting: [{ id, canvas }] }
  let picturesAfterFirstFrame = [];
  const askedFirst = new Set(); // the pictures asked for up to the first frame

  function askedFor(path) {
    if (!stats.firstFrameAt) askedFirst.add(path);
  }

  function keptFirstPictures() {
    try {
      const kept = JSON.parse(localStorage.getItem(FirstPictures) || 'null');
      return Array.isArray(kept) ? new Set(kept) : null;
    } catch (e) {
      return null; // none kept, or unreadable: every picture is loaded before the first frame
    }
  }

  // The root element's own width and height in pixels, as the browser sizes the picture; null
  // when it has none (such a picture is always loaded before the first frame).
  function svgSize(svg) {
    const root = /<svg\b[^>]*>/.exec(svg);
    const w = root && /\swidth="([0-9.]+)(px)?"/.exec(root[0]);
    const h = root && /\sheight="([0-9.]+)(px)?"/.exec(root[0]);
    return w && h ? [Math.round(Number(w[1])), Math.round(Number(h[1]))] : null;
  }

  async function loadFonts() {
    if (!window.FontFace || !document.fonts) throw new Error('this browser cannot load fonts');
    const faces = [
      new FontFace(FontFamily, 'url(fonts/regular.ttf)', { weight: '400' }),
      new FontFace(FontFamily, 'url(fonts/bold.ttf)', { weight: '700' }),
    ];
    for (const face of faces) document.fonts.add(await face.load());
    stepDone('fonts');
  }

  // assets.json holds every picture by its path: an SVG's own text (one fetch for them all), or
  // null for a picture fetched from assets/ on its own.
  async function loadPictures() {
    const response = await fetch('assets.json');
    if (!response.ok) throw new Error('assets.json: ' + response.status);
    const list = await response.json();
    const first = keptFirstPictures();
    const now = [];
    for (const entry of Object.entries(list)) {
      const size = first && !first.has(entry[0]) && entry[1] !== null ? svgSize(entry[1]) : null;
      if (!size) now.push(entry);
      else {
        laterPictures.set(entry[0], { size, waiting: [] });
        picturesAfterFirstFrame.push(entry);
      }
    }
    await Promise.all(now.map(loadPicture));
    stepDone('pictures');
  }

  async function loadPicture([path, svg]) {
    const image = new Image();
    try {
      // Loaded is enough: each picture is drawn at the size it is shown at, so decoding it
      // here at its own size (the whole background) would only be thrown away.
      await new Promise((resolve, reject) => {
        image.onload = resolve;
        image.onerror = reject;
        image.src = svg === null ? 'assets/' + path : URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
      });
      pictures.set(path, image);
    } catch (e) {
      console.error('velkaro: the picture ' + path + ' cannot be read');
    }
  }

  // After the first frame: the list of pictures it asked for is kept for the next start, and
  // the other pictures load one by one, each a short task between frames.
  async function afterFirstFrame() {
    const asked = JSON.stringify([...askedFirst].sort());
    try {
      if (localStorage.getItem(FirstPictures) !== asked) localStorage.setItem(FirstPictures, asked);
    } catch (e) {
      /* not kept: the next start loads every picture first */
    }
    const later = picturesAfterFirstFrame;
    picturesAfterFirstFrame = [];
    for (const entry of later) {
      await loadPicture(entry);
      const image = pictures.get(entry[0]);
      const waiting = laterPictures.get(entry[0]).waiting;
      laterPictures.delete(entry[0]);
      let drawn = false;
      for (const { id, canvas: c } of waiting) {
        if (!image || textures.get(id) !== c) continue; // unreadable, or freed meanwhile
        const g = c.getContext('2d');
        g.imageSmoothingQuality = 'high';
        g.drawImage(image, 0, 0, c.width, c.height);
        tinted.delete(id);
        drawn = true;
      }
      if (drawn && started && !stopped) {
        Module._velkaro_repaint();
        wake();
      }
    }
  }

  function loadModule() {
    return new Promise((resolve, reject) => {
      window.Module = {
        locateFile: (path) => path,
        print: (text) => console.info(text),
        printErr: (text) => console.warn(text),
        onAbort: (what) => reject(new Error(String(what))),
        onRuntimeInitialized: () => (stepDone('module'), resolve()),
        velkaro: api,
      };
      const script = document.createElement('script');
      script.src = 'velkaro.js';
      script.onerror = () => reject(new Error('velkaro.js could not be loaded'));
      document.body.appendChild(script);
    });
  }

  // ---- drawing -------------------------------------------------------------------------------
  // Every texture the module makes is a canvas kept here by the module's id for it. A colour
  // modulation (a theme tint, the pressed look) is a tinted copy, made once and kept with it.

  const textures = new Map(); // id -> canvas
  const tinted = new Map(); // id -> Map("r,g,b" -> canvas)

  function newCanvas(w, h) {
    const c = document.createElement('canvas');
    c.width = Math.max(1, w);
    c.height = Math.max(1, h);
    return c;
  }

  function fontOf(px, bold) {
    return (bold ? '700 ' : '400 ') + px + 'px ' + FontFamily;
  }

  const measurer = newCanvas(1, 1).getContext('2d');

  function lineMetrics(px, bold, spacing) {
    measurer.font = fontOf(px, bold);
    measurer.letterSpacing = spacing + 'px';
    const m = measurer.measureText('Hg');
    const ascent = Math.ceil(m.fontBoundingBoxAscent);
    return { ascent, height: ascent + Math.ceil(m.fontBoundingBoxDescent) };
  }

  function measureText(text, px, bold, spacing, outline) {
    const metrics = lineMetrics(px, bold, spacing);
    let width = 0;
    const lines = text.split('\n');
    for (const line of lines) width = Math.max(width, Math.ceil(measurer.measureText(line).width));
    return [width + 2 * outline, lines.length * metrics.height + 2 * outline];
  }

  function renderText(id, text, px, bold, fill, outline, outlineColour, align, spacing) {
    const [w, h] = measureText(text, px, bold, spacing, outline);
    const metrics = lineMetrics(px, bold, spacing);
    const c = newCanvas(w, h);
    const g = c.getContext('2d');
    g.font = fontOf(px, bold);
    g.letterSpacing = spacing + 'px';
    g.textBaseline = 'alphabetic';
    text.split('\n').forEach((line, i) => {
      const lw = Math.ceil(g.measureText(line).width);
      const x = align === 0 ? outline : align === 2 ? w - outline - lw : Math.round((w - lw) / 2);
      const y = outline + i * metrics.height + metrics.ascent;
      if (outline > 0) {
        g.lineJoin = 'round';
        g.lineWidth = outline * 2;
        g.strokeStyle = outlineColour;
        g.strokeText(line, x, y);
      }
      g.fillStyle = fill;
      g.fillText(line, x, y);
    });
    textures.set(id, c);
    return [w, h];
  }

  function fromPixels(id, rgba, w, h) {
    const c = newCanvas(w, h);
    c.getContext('2d').putImageData(new ImageData(rgba, w, h), 0, 0);
    textures.set(id, c);
  }

  // The kept corners are copied as they are and the middle column and row stretched, pixel for
  // pixel (no smoothing, onto a clear canvas): the same pixels as the whole raster's.
  function fromSlices(id, rgba, sw, sh, w, h, left, right, top, bottom) {
    const source = newCanvas(sw, sh);
    source.getContext('2d').putImageData(new ImageData(rgba, sw, sh), 0, 0);
    const c = newCanvas(w, h);
    const g = c.getContext('2d');
    g.imageSmoothingEnabled = false;
    // Each span: from, count in the slices; to, count in the whole.
    const spans = (before, after, sliced, whole) =>
      sliced
        ? [[0, before, 0, before], [before, 1, before, whole - before - after], [before + 1, after, whole - after, after]]
        : [[0, whole, 0, whole]];
    for (const [sx, sCols, dx, dCols] of spans(left, right, sw < w, w))
      for (const [sy, sRows, dy, dRows] of spans(top, bottom, sh < h, h))
        if (sCols > 0 && sRows > 0 && dCols > 0 && dRows > 0) g.drawImage(source, sx, sy, sCols, sRows, dx, dy, dCols, dRows);
    textures.set(id, c);
  }

  function pictureCanvas(path, w, h) {
    const image = pictures.get(path);
    if (!image) return null;
    const c = newCanvas(w, h);
    const g = c.getContext('2d');
    g.imageSmoothingQuality = 'high';
    g.drawImage(image, 0, 0, w, h);
    return c;
  }

  function bitmapCanvas(rgba, bw, bh, sx, sy, sw, sh, w, h) {
    const source = newCanvas(bw, bh);
    source.getContext('2d').putImageData(new ImageData(rgba, bw, bh), 0, 0);
    const c = newCanvas(w, h);
    const g = c.getContext('2d');
    g.imageSmoothingQuality = 'high';
    // The shown part is counted from the bottom-left corner.
    g.drawImage(source, sx, bh - sy - sh, sw, sh, 0, 0, w, h);
    return c;
  }

  function tintedCopy(id, source, r, g, b) {
    let copies = tinted.get(id);
    if (!copies) tinted.set(id, (copies = new Map()));
    const key = r + ',' + g + ',' + b;
    let c = copies.get(key);
    if (c) return c;
    c = newCanvas(source.width, source.height);
    const t = c.getContext('2d');
    t.drawImage(source, 0, 0);
    t.globalCompositeOperation = 'multiply';
    t.fillStyle = 'rgb(' + key + ')';
    t.fillRect(0, 0, c.width, c.height);
    t.globalCompositeOperation = 'destination-in'; // the source's own alpha again
    t.drawImage(source, 0, 0);
    copies.set(key, c);
    return c;
  }

  // commands: 10 numbers each (id, x, y, w, h, angle, r, g, b, a); rects: 4 each.
  function paint(commands, rects, viewport) {
    const started = performance.now();
    for (let r = 0; r < rects.length; r += 4) {
      const x = rects[r], y = rects[r + 1], w = rects[r + 2], h = rects[r + 3];
      ctx.save();
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
      ctx.globalAlpha = 1;
      ctx.fillStyle = BarColour;
      ctx.fillRect(x, y, w, h);
      ctx.fillStyle = CanvasColour;
      ctx.fillRect(viewport[0], viewport[1], viewport[2], viewport[3]);
      for (let i = 0; i < commands.length; i += 10) {
        const cx = commands[i + 1], cy = commands[i + 2], cw = commands[i + 3], ch = commands[i + 4];
        if (cx > x + w + 2 || cy > y + h + 2 || cx + cw < x - 2 || cy + ch < y - 2) {
          if (commands[i + 5] === 0) continue; // a turned quad may reach further: always drawn
        }
        let source = textures.get(commands[i]);
        if (!source) continue;
        const red = commands[i + 6], green = commands[i + 7], blue = commands[i + 8];
        if (red !== 255 || green !== 255 || blue !== 255) source = tintedCopy(commands[i], source, red, green, blue);
        ctx.globalAlpha = commands[i + 9] / 255;
        const angle = commands[i + 5];
        if (angle === 0) {
          ctx.drawImage(source, cx, cy, cw, ch);
        } else {
          ctx.save();
          ctx.translate(cx + cw / 2, cy + ch / 2);
          ctx.rotate((angle * Math.PI) / 180);
          ctx.drawImage(source, -cw / 2, -ch / 2, cw, ch);
          ctx.restore();
        }
      }
      ctx.restore();
    }
    stats.paintMs.push(performance.now() - started);
    if (stats.paintMs.length > 4096) stats.paintMs.shift();
    if (!stats.firstFrameAt) {
      stats.firstFrameAt = performance.now();
      setTimeout(afterFirstFrame, 0);
    }
  }

  function resizeCanvas() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    if (started) {
      Module._velkaro_resize(w, h, dpr);
      wake();
    }
  }

  // ---- input ---------------------------------------------------------------------------------
  // One pointer at a time (touch, pen or mouse): the first one down owns the press until it is
  // lifted; other fingers are ignored. A cancelled press (a system gesture) lifts it far off
  // the canvas, so it taps nothing.

  let activePointer = null;

  function sendPointer(kind, e) {
    if (!started || stopped) return;
    const dpr = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    const x = kind === 3 ? -1e6 : (e.clientX - box.left) * dpr;
    const y = kind === 3 ? -1e6 : (e.clientY - box.top) * dpr;
    Module._velkaro_pointer(kind === 3 ? 2 : kind, x, y);
    wake();
  }

  canvas.addEventListener('pointerdown', (e) => {
    startSound();
    if (activePointer !== null) return;
    activePointer = e.pointerId;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (err) {
      /* a pointer that is already gone */
    }
    canvas.focus({ preventScroll: true });
    sendPointer(0, e);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerId === activePointer) sendPointer(1, e);
  });
  canvas.addEventListener('pointerup', (e) => {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    sendPointer(2, e);
  });
  canvas.addEventListener('pointercancel', (e) => {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    sendPointer(3, e);
  });
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick'])
    document.addEventListener(type, (e) => e.preventDefault());
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  // The engine's key codes: letters as lower-case ASCII, the rest as on the desktop.
  const NamedKeys = { Backspace: 8, Tab: 9, Enter: 13, Escape: 27, ' ': 32, Delete: 127 };

  function keyCode(e) {
    if (e.code === 'ShiftLeft') return 200;
    if (e.code === 'ShiftRight') return 201;
    if (e.key && e.key.length === 1 && /[a-zA-Z]/.test(e.key)) {
      if (e.ctrlKey || e.altKey || e.metaKey) return 0; // a shortcut, not a letter
      return e.key.toLowerCase().charCodeAt(0);
    }
    if (e.ctrlKey || e.altKey || e.metaKey) return 0;
    return NamedKeys[e.key] || 0;
  }

  function onKey(down, e) {
    if (!started || stopped || document.getElementById('message').classList.contains('shown')) return;
    const code = keyCode(e);
    if (!code) return;
    e.preventDefault(); // no page scroll on Space, no focus walk on Tab
    if (e.repeat) return; // a held key is one press
    if (down) startSound();
    Module._velkaro_key(down ? 1 : 0, code);
    wake();
  }
  window.addEventListener('keydown', (e) => onKey(true, e));
  window.addEventListener('keyup', (e) => onKey(false, e));

  // The phone's back gesture or button: a guard entry in the history turns it into Escape.
  let leaving = false;
  let backPressed = false; // this frame's Escape came from the back gesture
  function guardBack() {
    history.pushState({ velkaro: true }, '');
  }
  window.addEventListener('popstate', () => {
    if (leaving || !started || stopped) return;
    Module._velkaro_key(1, 27);
    Module._velkaro_key(0, 27);
    backPressed = true;
    guardBack();
    wake();
  });

  // ---- frames --------------------------------------------------------------------------------

  let framePending = false;
  let timer = null;
  let inFrame = false; // what the module asks for during a frame, the frame's answer covers

  function wake() {
    if (framePending || stopped || !started || inFrame) return;
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    framePending = true;
    stats.animationFramesRequested++;
    requestAnimationFrame(frame);
  }

  function frame(now) {
    framePending = false;
    if (stopped) return;
    const began = performance.now();
    stepDone('frame');
    let wait = 0;
    inFrame = true;
    try {
      wait = Module._velkaro_frame(now);
    } catch (e) {
      console.error('velkaro: a frame failed: ' + (e && e.message ? e.message : e)); // and the next goes on
    } finally {
      inFrame = false;
    }
    stats.frameMs.push(performance.now() - began);
    if (stats.frameMs.length > 4096) stats.frameMs.shift();
    stats.framesRun++;
    backPressed = false;
    if (stopped) return;
    if (wait === 0) wake();
    else if (wait > 0) timer = setTimeout(stillFrame, Math.ceil(wait * 1000));
  }

  // A frame on a still screen, due by time (a timed routine, a clock on screen): run at once
  // from the timer, not on an animation frame; if it starts something moving, animation frames
  // take over from there.
  function stillFrame() {
    timer = null;
    if (framePending || stopped) return;
    frame(performance.now());
  }

  // The game asked to quit (Escape or the back gesture on its menu): a page cannot close itself,
  // so it says so, and the back gesture goes on to the page before.
  function quit(fromBack) {
    stopped = true;
    if (releaseLock) releaseLock();
    showMessage('Velkaro is closed', 'Your progress is saved.', 'Play again', () => location.reload());
    if (fromBack) {
      leaving = true;
      history.back();
    }
  }

  document.addEventListener('visibilitychange', () => {
    if (!started || stopped) return;
    if (document.visibilityState === 'hidden') Module._velkaro_save();
    else {
      Module._velkaro_repaint();
      wake();
    }
  });
  window.addEventListener('pagehide', () => started && !stopped && Module._velkaro_save());

  // ---- sound ---------------------------------------------------------------------------------
  // Web Audio, started on the first gesture as browsers require; until then (and where there is
  // no audio at all) the game plays silently. Clips arrive as samples and become buffers.

  const sound = { context: null, master: null, clips: new Map(), voices: new Map(), volume: 1 };

  function startSound() {
    if (sound.context || !(window.AudioContext || window.webkitAudioContext)) {
      if (sound.context && sound.context.state === 'suspended') sound.context.resume();
      return;
    }
    try {
      sound.context = new (window.AudioContext || window.webkitAudioContext)();
      sound.master = sound.context.createGain();
      sound.master.gain.value = sound.volume;
      sound.master.connect(sound.context.destination);
    } catch (e) {
      console.info('velkaro: no sound here (' + e.message + ')');
      sound.context = null;
    }
  }

  function clipBuffer(clip) {
    if (!clip.buffer) {
      clip.buffer = sound.context.createBuffer(1, clip.samples.length, clip.rate);
      clip.buffer.copyToChannel(clip.samples, 0);
    }
    return clip.buffer;
  }

  function playVoice(voice, clipId, volume, loop) {
    const clip = sound.clips.get(clipId);
    if (!clip || !sound.context || sound.context.state !== 'running') return;
    const source = sound.context.createBufferSource();
    source.buffer = clipBuffer(clip);
    source.loop = loop;
    const gain = sound.context.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(sound.master);
    source.onended = () => sound.voices.get(voice) === source && sound.voices.delete(voice);
    sound.voices.set(voice, source);
    source.start();
  }

  // ---- storage -------------------------------------------------------------------------------

  function storageEntries() {
    const lines = [];
    try {
      for (let i = 0; i < localStorage.length; i++) {
        const key = localStorage.key(i);
        if (key && key.startsWith(StoragePrefix)) lines.push(key.slice(StoragePrefix.length));
      }
    } catch (e) {
      console.error('velkaro: the stored settings cannot be read (' + e.message + '); play starts afresh');
    }
    return lines;
  }

  // ---- network, pictures, timers --------------------------------------------------------------
  // What the module would wait for on a thread elsewhere; each answers later (library.js hands
  // the answer back), and a failure is an answer, never a throw into the module.

  // A GET's body as bytes, or an Error saying why not. The desktop's limits: http and https only
  // (a relative address is the page's own folder: same origin, no CORS exception needed), no
  // spaces or control characters, the answer's headers within `connectSeconds` and all of it
  // within `totalSeconds`, at most `maxBytes` of body whether or not the server announces its
  // length, and a status other than 2xx refused. Not from the HTTP cache: always the server's.
  async function fetchFile(url, maxBytes, connectSeconds, totalSeconds) {
    if (/[\u0000-\u0020\u007f]/.test(url)) throw new Error('the address holds spaces or control characters');
    const address = new URL(url, document.baseURI);
    if (address.protocol !== 'http:' && address.protocol !== 'https:')
      throw new Error('only http and https addresses are fetched: ' + url);
    const tooLarge = () => new Error('the body is larger than ' + maxBytes + ' bytes');
    const controller = new AbortController();
    let late = null; // why the fetch was ended, when a time-out ended it
    const end = (why) => {
      late = why;
      controller.abort();
    };
    const connecting = setTimeout(() => end('no answer within ' + connectSeconds + ' s'), connectSeconds * 1000);
    const whole = setTimeout(() => end('not complete within ' + totalSeconds + ' s'), totalSeconds * 1000);
    try {
      const response = await fetch(address.href, { signal: controller.signal, cache: 'no-store' });
      clearTimeout(connecting);
      if (!response.ok) throw new Error('HTTP status ' + response.status);
      if (Number(response.headers.get('Content-Length')) > maxBytes) throw tooLarge();
      if (!response.body) return new Uint8Array(0);
      const reader = response.body.getReader();
      const parts = [];
      let size = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        if (size > maxBytes) throw tooLarge();
        parts.push(value);
      }
      const body = new Uint8Array(size);
      let at = 0;
      for (const part of parts) {
        body.set(part, at);
        at += part.length;
      }
      return body;
    } catch (e) {
      controller.abort(); // a refused answer's body is not read on: its transfer ends here
      throw late ? new Error(late) : e;
    } finally {
      clearTimeout(connecting);
      clearTimeout(whole);
    }
  }

  // PNG or JPEG bytes to RGBA pixels by the browser's own decoder: { width, height, data }, or
  // null when it cannot read them. The module has checked the header's size first.
  async function decodePicture(bytes) {
    let bitmap = null;
    try {
      bitmap = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      const c = newCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return { width: c.width, height: c.height, data: g.getImageData(0, 0, c.width, c.height).data };
    } catch (e) {
      return null;
    } finally {
      if (bitmap) bitmap.close();
    }
  }

  function after(seconds, call) {
    setTimeout(() => {
      try {
        call();
      } catch (e) {
        console.error('velkaro: a timer failed: ' + (e && e.message ? e.message : e));
      }
    }, Math.max(0, seconds * 1000));
  }

  // ---- the data folder -----------------------------------------------------------------------
  // The module's data folder (the cross-promotion's index and banners) is in its memory; the page
  // keeps it in IndexedDB through the module's IDBFS: restored before the game starts, written
  // back when the game asks (after a fetch, before it stores that the files are there). Syncs
  // run one at a time. Without IndexedDB the folder lasts as long as the page.

  let dataMounted = false;
  let syncing = Promise.resolve();

  function syncData(restore) {
    const run = () =>
      new Promise((resolve) =>
        Module.FS.syncfs(restore, (error) => {
          if (error) console.info('velkaro: the data folder was not ' + (restore ? 'restored' : 'kept') + ' (' + (error.message || error) + ')');
          resolve(!error);
        })
      );
    syncing = syncing.then(run, run);
    return syncing;
  }

  async function restoreData() {
    if (!window.indexedDB) {
      console.info('velkaro: no IndexedDB here; downloads last as long as the page');
      return;
    }
    try {
      const folder = Module.ccall('velkaro_data_folder', 'string', [], []);
      try {
        Module.FS.mkdir(folder);
      } catch (e) {
        /* there already */
      }
      Module.FS.mount(Module.FS.filesystems.IDBFS, {}, folder);
      dataMounted = true;
      await syncData(true);
    } catch (e) {
      console.info('velkaro: the data folder was not restored (' + e.message + ')');
    }
  }

  async function keepData() {
    if (!dataMounted) return false;
    return syncData(false);
  }

  // ---- notices, sharing, links ---------------------------------------------------------------

  // Pending notices are kept in localStorage ("velkaro-notices": id -> due time, title, text) so
  // that a reload keeps them, as the desktop keeps its own; one whose time passed while the page
  // was closed is dropped, as on the desktop. Shown only while a page of the game is open.
  const NoticesEntry = 'velkaro-notices';
  const notices = new Map(); // id -> timer

  function keptNotices() {
    try {
      const kept = JSON.parse(localStorage.getItem(NoticesEntry) || '{}');
      return kept && typeof kept === 'object' && !Array.isArray(kept) ? kept : {};
    } catch (e) {
      console.error('velkaro: the kept notices cannot be read; they are dropped');
      return {};
    }
  }

  function keepNotices(kept) {
    try {
      localStorage.setItem(NoticesEntry, JSON.stringify(kept));
    } catch (e) {
      console.error('velkaro: a notice could not be kept for a reload (' + e.name + ')');
    }
  }

  function armNotice(id, due, title, body) {
    notices.set(
      id,
      setTimeout(() => {
        notices.delete(id);
        const kept = keptNotices();
        delete kept[id];
        keepNotices(kept);
        if (window.Notification && Notification.permission === 'granted')
          new Notification(title, { body, tag: 'velkaro-' + id, icon: 'assets/pictures/app_icon.svg' });
      }, Math.max(0, due - Date.now()))
    );
  }

  function scheduleNotice(id, delay, title, body) {
    cancelNotice(id);
    if (!window.Notification) return;
    if (Notification.permission === 'default') Notification.requestPermission().catch(() => {});
    const due = Date.now() + Math.max(0, delay * 1000);
    const kept = keptNotices();
    kept[id] = { due, title, body };
    keepNotices(kept);
    armNotice(id, due, title, body);
  }

  function cancelNotice(id) {
    const t = notices.get(id);
    if (t !== undefined) clearTimeout(t);
    notices.delete(id);
    const kept = keptNotices();
    if (kept[id]) {
      delete kept[id];
      keepNotices(kept);
    }
  }

  function rearmNotices() {
    const kept = keptNotices();
    const now = Date.now();
    for (const [id, n] of Object.entries(kept)) {
      if (!n || typeof n.due !== 'number' || n.due <= now) {
        delete kept[id]; // missed while the page was closed
        continue;
      }
      armNotice(Number(id), n.due, String(n.title), String(n.body));
    }
    keepNotices(kept);
  }

  // ---- offline and updates -------------------------------------------------------------------
  // The service worker (service-worker.js) keeps the app shell, so that the game starts and
  // plays with no network. It is registered once the first frame is drawn, never competing
  // with the first load; registering also looks for a new version, which downloads in the
  // background and then waits. A waiting version is taken at the next start, before the game
  // loads (so never mid-level): the page asks it to take over and reloads, once.

  const TookUpdate = 'velkaro-took-update'; // in sessionStorage: at most one reload a start

  // Without session storage the update counts as tried: it is taken when the game is closed.
  function updateTried() {
    try {
      return sessionStorage.getItem(TookUpdate) === '1';
    } catch (e) {
      return true;
    }
  }

  function markUpdateTried(tried) {
    try {
      if (tried) sessionStorage.setItem(TookUpdate, '1');
      else sessionStorage.removeItem(TookUpdate);
    } catch (e) {
      /* see updateTried */
    }
  }

  // True when the page reloads to start the new version.
  async function takeWaitingVersion() {
    if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return false;
    let registration = null;
    try {
      registration = await navigator.serviceWorker.getRegistration();
    } catch (e) {
      return false;
    }
    const waiting = registration && registration.waiting;
    if (!waiting || updateTried()) {
      markUpdateTried(false); // none waits, or it did not take over last time: this one plays
      return false;
    }
    markUpdateTried(true);
    // A slow phone can take seconds to start the new worker; a worker that never takes over
    // must not keep the game from starting, so the wait has an end (then this version plays).
    const changed = new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
      setTimeout(resolve, 10000);
    });
    waiting.postMessage('velkaro-take-update');
    await changed;
    console.info('velkaro: a new version of the game starts');
    location.reload();
    return true;
  }

  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker
      .register('service-worker.js')
      .catch((e) => console.info('velkaro: no new version was looked for (' + e.message + ')'));
  }

  // ---- analytics ------------------------------------------------------------------------------
  // The game keeps its events in the browser (BrowserAnalytics). Only a build that names an
  // address (VELKARO_WEB_ANALYTICS_URL, a <meta> in this page) also posts each event's JSON line
  // there, as plain text so a server elsewhere needs no CORS preflight; a refused post is logged
  // once and the event stays kept.
  const analyticsAddress = (() => {
    const meta = document.querySelector('meta[name="velkaro-analytics"]');
    if (!meta || !meta.content) return null;
    try {
      const url = new URL(meta.content, location.href);
      if (url.protocol === 'http:' || url.protocol === 'https:') return url.href;
    } catch (e) {
      /* refused below */
    }
    console.warn('velkaro: the analytics address is not a web address; events are kept only');
    return null;
  })();
  let analyticsRefused = false;

  function sendAnalytics(line) {
    if (!analyticsAddress) return;
    let sent = false;
    try {
      sent = navigator.sendBeacon(analyticsAddress, line + '\n');
    } catch (e) {
      sent = false;
    }
    if (!sent && !analyticsRefused) console.info('velkaro: an analytics event was not sent; it is kept');
    analyticsRefused = !sent;
  }

  // ---- the interface the module calls (see library.js) ---------------------------------------

  const api = {
    canvas,
    pictures,
    textures,
    measureText,
    renderText,
    fromPixels,
    fromSlices,
    freeTexture(id) {
      textures.delete(id);
      tinted.delete(id);
    },
    pictureSize(path) {
      askedFor(path);
      const image = pictures.get(path);
      if (image) return [image.naturalWidth, image.naturalHeight];
      const later = laterPictures.get(path);
      return later ? later.size : null;
    },
    fromPicture(id, path, w, h) {
      askedFor(path);
      const c = pictureCanvas(path, w, h);
      if (c) textures.set(id, c);
      const later = !c && laterPictures.get(path);
      if (later) {
        const blank = newCanvas(w, h); // drawn into once the picture is in
        textures.set(id, blank);
        later.waiting.push({ id, canvas: blank });
      }
      return !!c || !!later;
    },
    fromBitmap(id, rgba, bw, bh, sx, sy, sw, sh, w, h) {
      textures.set(id, bitmapCanvas(rgba, bw, bh, sx, sy, sw, sh, w, h));
    },
    picturePixels(path, w, h) {
      askedFor(path);
      const c = pictureCanvas(path, w, h); // none while the picture loads: asked again next frame
      return c ? c.getContext('2d').getImageData(0, 0, w, h).data : null;
    },
    bitmapPixels(rgba, bw, bh, sx, sy, sw, sh, w, h) {
      return bitmapCanvas(rgba, bw, bh, sx, sy, sw, sh, w, h).getContext('2d').getImageData(0, 0, w, h).data;
    },
    paint,
    sendAnalytics,
    fetchFile,
    decodePicture,
    after,
    keepData,
    storageKeys: storageEntries,
    quit: () => quit(backPressed),
    sound,
    playVoice,
    stopVoice(voice) {
      const source = sound.voices.get(voice);
      sound.voices.delete(voice);
      if (source) source.stop();
    },
    setMasterVolume(volume) {
      sound.volume = volume;
      if (sound.master) sound.master.gain.value = volume;
    },
    scheduleNotice,
    cancelNotice,
    share(title, text) {
      if (!navigator.share) return false;
      navigator.share({ title, text }).catch((e) => console.info('velkaro: nothing was shared (' + e.name + ')'));
      return true;
    },
    copy(text) {
      if (!navigator.clipboard) return false;
      navigator.clipboard.writeText(text).catch((e) => console.error('velkaro: the text was not copied (' + e.message + ')'));
      return true;
    },
    open(url) {
      const opened = window.open(url, '_blank', 'noopener,noreferrer');
      if (!opened) console.info('velkaro: the browser kept ' + url + ' from opening');
    },
    wake,
  };

  // Nothing the page does for the module may throw into it: a JavaScript error would unwind the
  // module's frame half-way and stop the frames for good. Each call is logged and answered with
  // what its failure means (no text size, no picture, not shared) instead.
  const Failed = { measureText: [0, 0], renderText: [0, 0], pictureSize: null, fromPicture: false, picturePixels: null, share: false, copy: false };
  for (const [name, call] of Object.entries(api)) {
    if (typeof call !== 'function' || name === 'wake') continue;
    api[name] = function (...args) {
      try {
        return call.apply(this, args);
      } catch (e) {
        console.error('velkaro: the page failed at ' + name + ': ' + (e && e.message ? e.message : e));
        return Failed[name];
      }
    };
  }

  // ---- start ---------------------------------------------------------------------------------

  async function start() {
    if (typeof WebAssembly !== 'object') {
      showMessage('Velkaro cannot run here', 'This browser has no WebAssembly. Try a current browser.');
      return;
    }
    resizeCanvas();
    try {
      await takeLock();
    } catch (e) {
      console.info('velkaro: no tab lock (' + e.message + ')');
    }
    if (await takeWaitingVersion()) return;
    // Each step names what failed for the player; the browser's own reason goes to the console.
    const step = (promise, what) => promise.catch((e) => Promise.reject({ what, detail: e && e.message }));
    try {
      await Promise.all([
        step(loadFonts(), 'The game\u2019s fonts could not be loaded'),
        step(loadPictures(), 'The game\u2019s pictures could not be loaded'),
        step(loadModule(), 'The game itself could not be loaded').then(restoreData),
      ]);
    } catch (e) {
      fail(e.what || 'The game could not be loaded', e.detail);
      return;
    }
    const dpr = window.devicePixelRatio || 1;
    rearmNotices();
    started = Module._velkaro_start(canvas.width, canvas.height, dpr) === 1;
    stepDone('built');
    if (!started) {
      fail('The game could not start');
      return;
    }
    // The module answers in CSS pixels of the canvas; the canvas sits inside the safe area.
    window.velkaroProbe = (path) => {
      const answer = JSON.parse(Module.ccall('velkaro_probe', 'string', ['string'], [path]));
      const box = canvas.getBoundingClientRect();
      if (answer.found) Object.assign(answer, { x: answer.x + box.left, y: answer.y + box.top });
      return answer;
    };
    // For tests only: a behaviour whose `hook` throws once (WebProbe.h), to see the engine log it.
    window.velkaroProbe.failInHook = (hook) => {
      const attached = Module.ccall('velkaro_probe_fail', 'number', ['string'], [hook]) === 1;
      wake();
      return attached;
    };
    window.addEventListener('resize', resizeCanvas);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', resizeCanvas);
    // The safe area can change with no resize of the window (a rotation's insets arrive later).
    if (window.ResizeObserver) new ResizeObserver(resizeCanvas).observe(canvas);
    guardBack();
    canvas.focus({ preventScroll: true });
    wake();
    keepForOffline();
  }

  start();
})();
