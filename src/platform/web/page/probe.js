// @ts-check
// The web tests' probe (WebProbe.h), in a build made with -DVELKARO_WEB_TEST_HOOKS=ON only: the
// players' page has neither this script nor the module's probe. window.velkaroProbe(path) reads a
// node of the running game, in CSS pixels of the page; velkaroProbe.failInHook(hook) attaches a
// behaviour whose `hook` throws once, to see the engine log it and play go on. A script of its
// own beside the page's, so it reaches the game only as the tests could: through the module.
(() => {
  /** @param {string} path */
  function probe(path) {
    const answer = JSON.parse(Module.ccall('velkaro_probe', 'string', ['string'], [path]));
    // The module answers in CSS pixels of the canvas; the canvas sits inside the safe area.
    const box = /** @type {HTMLCanvasElement} */ (document.getElementById('game')).getBoundingClientRect();
    if (answer.found) Object.assign(answer, { x: answer.x + box.left, y: answer.y + box.top });
    return answer;
  }

  /** @param {string} hook */
  function failInHook(hook) {
    const attached = Module.ccall('velkaro_probe_fail', 'number', ['string'], [hook]) === 1;
    Module.velkaro.wake();
    return attached;
  }

  window.velkaroProbe = Object.assign(probe, { failInHook });
})();
