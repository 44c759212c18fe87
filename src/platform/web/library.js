// The browser calls the module makes: each turns the module's pointers into JavaScript values
// and hands them to the page (page/js/interface.js, reached as Module.velkaro), which answers
// every call, failed or not, without throwing. Declared for C++ in src/platform/web/Browser.h.
mergeInto(LibraryManager.library, {
  // ---- log ----
  vk_console: function (error, message) {
    const text = 'velkaro: ' + UTF8ToString(message);
    if (error) console.error(text);
    else console.info(text);
  },

  // ---- storage ----
  // The keys under the game's prefix, without it, one a line; the caller frees the text.
  vk_storage_keys: function () {
    return allocateUTF8(Module.velkaro.storageKeys().join('\n'));
  },
  // The stored text, or 0 when there is none; the caller frees it.
  vk_storage_get: function (key) {
    const value = Module.velkaro.storageGet(UTF8ToString(key));
    return value == null ? 0 : allocateUTF8(value);
  },
  // Several settings at once, all or none (Browser.h): a key line, then "=value" or "-" for each.
  vk_storage_set_batch: function (changes) {
    const lines = UTF8ToString(changes).split('\n');
    const batch = [];
    for (let i = 0; i + 1 < lines.length; i += 2) batch.push([lines[i], lines[i + 1][0] === '=' ? lines[i + 1].slice(1) : null]);
    return Module.velkaro.storageSetBatch(batch) ? 1 : 0;
  },
  // A whole entry outside the settings (the analytics lines), by its full name.
  vk_storage_get_raw: function (name) {
    const value = Module.velkaro.entryGet(UTF8ToString(name));
    return value == null ? 0 : allocateUTF8(value);
  },
  vk_analytics_send: function (line) {
    Module.velkaro.sendAnalytics(UTF8ToString(line));
  },
  vk_storage_set_raw: function (name, value) {
    return Module.velkaro.entrySet(UTF8ToString(name), UTF8ToString(value)) ? 1 : 0;
  },

  // ---- drawing ----
  vk_measure_text: function (text, px, bold, spacing, outline, out) {
    const size = Module.velkaro.measureText(UTF8ToString(text), px, bold, spacing, outline);
    HEAP32[out >> 2] = size[0];
    HEAP32[(out >> 2) + 1] = size[1];
  },
  vk_render_text: function (id, text, px, bold, fill, outline, outlineColour, align, spacing, out) {
    const size = Module.velkaro.renderText(
      id,
      UTF8ToString(text),
      px,
      bold,
      UTF8ToString(fill),
      outline,
      UTF8ToString(outlineColour),
      align,
      spacing
    );
    HEAP32[out >> 2] = size[0];
    HEAP32[(out >> 2) + 1] = size[1];
  },
  vk_from_rgba: function (id, rgba, w, h) {
    Module.velkaro.fromPixels(id, new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + w * h * 4).buffer), w, h);
  },
  vk_from_slices: function (id, rgba, sw, sh, w, h, left, right, top, bottom) {
    const bytes = new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + sw * sh * 4).buffer);
    Module.velkaro.fromSlices(id, bytes, sw, sh, w, h, left, right, top, bottom);
  },
  vk_picture_size: function (path, out) {
    const size = Module.velkaro.pictureSize(UTF8ToString(path));
    if (!size) return 0;
    HEAP32[out >> 2] = size[0];
    HEAP32[(out >> 2) + 1] = size[1];
    return 1;
  },
  vk_from_picture: function (id, path, w, h) {
    return Module.velkaro.fromPicture(id, UTF8ToString(path), w, h) ? 1 : 0;
  },
  // The picture's pixels at w x h as RGBA bytes into `out` (w * h * 4 bytes); 0 on failure.
  vk_picture_pixels: function (path, w, h, out) {
    const data = Module.velkaro.picturePixels(UTF8ToString(path), w, h);
    if (!data) return 0;
    HEAPU8.set(data, out);
    return 1;
  },
  vk_from_bitmap: function (id, rgba, bw, bh, sx, sy, sw, sh, w, h) {
    const bytes = new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + bw * bh * 4).buffer);
    Module.velkaro.fromBitmap(id, bytes, bw, bh, sx, sy, sw, sh, w, h);
  },
  vk_bitmap_pixels: function (rgba, bw, bh, sx, sy, sw, sh, w, h, out) {
    const bytes = new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + bw * bh * 4).buffer);
    HEAPU8.set(Module.velkaro.bitmapPixels(bytes, bw, bh, sx, sy, sw, sh, w, h), out);
  },
  vk_free_texture: function (id) {
    if (Module.velkaro) Module.velkaro.freeTexture(id);
  },
  vk_paint: function (commands, commandCount, rects, rectCount, viewport) {
    Module.velkaro.paint(
      HEAPF64.subarray(commands >> 3, (commands >> 3) + commandCount * 10),
      HEAP32.subarray(rects >> 2, (rects >> 2) + rectCount * 4),
      HEAP32.subarray(viewport >> 2, (viewport >> 2) + 4)
    );
  },

  // ---- sound ----
  vk_audio_clip: function (clip, samples, count, rate) {
    Module.velkaro.addClip(clip, HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate);
  },
  vk_audio_play: function (voice, clip, volume, loop) {
    Module.velkaro.playVoice(voice, clip, volume, !!loop);
  },
  vk_audio_stop: function (voice) {
    Module.velkaro.stopVoice(voice);
  },
  vk_audio_master: function (volume) {
    Module.velkaro.setMasterVolume(volume);
  },

  // ---- services ----
  // 1 when the browser opened the link, 0 when it refused (logged).
  vk_open_url: function (url) {
    return Module.velkaro.open(UTF8ToString(url)) ? 1 : 0;
  },
  vk_share: function (title, text) {
    return Module.velkaro.share(UTF8ToString(title), UTF8ToString(text)) ? 1 : 0;
  },
  vk_copy_text: function (text) {
    return Module.velkaro.copy(UTF8ToString(text)) ? 1 : 0;
  },
  vk_text_field_open: function (label, placeholder, text, maxLength) {
    Module.velkaro.openField(UTF8ToString(label), UTF8ToString(placeholder), UTF8ToString(text), maxLength);
  },
  vk_text_field_place: function (left, top, width, height) {
    Module.velkaro.placeField(left, top, width, height);
  },
  vk_text_field_close: function () {
    Module.velkaro.closeField();
  },
  vk_notice_schedule: function (id, delay, title, body) {
    Module.velkaro.scheduleNotice(id, delay, UTF8ToString(title), UTF8ToString(body));
  },
  vk_notice_cancel: function (id) {
    Module.velkaro.cancelNotice(id);
  },
  vk_accessible_nodes: function (numbers, count, names) {
    Module.velkaro.mirrorNodes(HEAPF64.slice(numbers >> 3, (numbers >> 3) + count * 7), UTF8ToString(names));
  },
  vk_announce: function (text, assertive) {
    Module.velkaro.announce(UTF8ToString(text), !!assertive);
  },
  vk_notice_permission: function () {
    return Module.velkaro.noticePermission();
  },
  vk_notice_ask: function () {
    Module.velkaro.askNoticePermission();
  },
  vk_quit: function () {
    Module.velkaro.quit();
  },
  vk_now_ms: function () {
    return performance.now();
  },
  vk_wake: function () {
    Module.velkaro.wake();
  },

  // ---- calls the page answers later ----
  // Each answer goes back through an exported velkaro_*_done entry point (WebRuntime.cpp), which
  // posts it to the main-thread queue; a failure of the page's is an answer too, never a throw.
  vk_fetch: function (id, url, maxBytes, connectSeconds, totalSeconds) {
    const answer = (body, error) => {
      const at = body && body.length ? Module._malloc(body.length) : 0;
      if (at) HEAPU8.set(body, at);
      Module.ccall('velkaro_fetch_done', null, ['number', 'number', 'number', 'string'], [id, at, at ? body.length : 0, error]);
      if (at) Module._free(at);
    };
    Module.velkaro
      .fetchFile(UTF8ToString(url), maxBytes, connectSeconds, totalSeconds)
      .then(
        (body) => answer(body, ''),
        (e) => answer(null, (e && e.message) || String(e) || 'the fetch failed')
      )
      .catch((e) => console.error('velkaro: a download could not be handed over: ' + e.message));
  },
  vk_decode_picture: function (id, bytes, size) {
    Module.velkaro
      .decodePicture(HEAPU8.slice(bytes, bytes + size))
      .then((pixels) => {
        const at = pixels ? Module._malloc(pixels.data.length) : 0;
        if (at) HEAPU8.set(pixels.data, at);
        Module._velkaro_decode_done(id, at, at ? pixels.width : 0, at ? pixels.height : 0);
        if (at) Module._free(at);
      })
      .catch((e) => console.error('velkaro: a decoded picture could not be handed over: ' + e.message));
  },
  vk_after: function (id, seconds) {
    Module.velkaro.after(seconds, () => Module._velkaro_timer_done(id));
  },
  vk_keep_data: function (id) {
    Module.velkaro
      .keepData()
      .then((kept) => Module._velkaro_keep_done(id, kept ? 1 : 0))
      .catch((e) => console.error('velkaro: keeping the data folder could not be answered: ' + e.message));
  },
});
