// @ts-check
// The start's work in short tasks, so that a phone's page stays quick to answer while the game
// loads (no task of the page's over a few milliseconds): nextTask() lets the browser run what
// waits (input, a paint) before going on, and later() queues a job that runs in slices of
// SliceMs, each a task of its own, in the order queued.

const SliceMs = 6;
/** @type {Array<() => void>} */
const jobs = [];
/** @type {Array<() => void>} */
let whenEmpty = [];
let running = false;

const channel = typeof MessageChannel === 'function' ? new MessageChannel() : null;
/** @type {Array<() => void>} */
const waiting = [];
if (channel) channel.port1.onmessage = () => /** @type {() => void} */ (waiting.shift())();

// Resolves in a task of its own, as soon as the browser has run what was waiting.
export function nextTask() {
  const scheduler = /** @type {any} */ (globalThis).scheduler;
  if (scheduler && typeof scheduler.yield === 'function') return scheduler.yield();
  return new Promise((resolve) => {
    if (!channel) {
      setTimeout(resolve, 0);
      return;
    }
    waiting.push(() => resolve(undefined));
    channel.port2.postMessage(0);
  });
}

// `job` runs in a later task, after every job queued before it. A job that throws is logged.
export function later(/** @type {() => void} */ job) {
  jobs.push(job);
  if (running) return;
  running = true;
  nextTask().then(run);
}

// Resolves once no job is left (at once when none is).
export function drained() {
  return new Promise((resolve) => {
    if (!running) resolve(undefined);
    else whenEmpty.push(() => resolve(undefined));
  });
}

async function run() {
  let began = performance.now();
  while (jobs.length) {
    const job = /** @type {() => void} */ (jobs.shift());
    try {
      job();
    } catch (e) {
      console.error('velkaro: a step of the start failed: ' + (e && e.message ? e.message : e));
    }
    if (jobs.length && performance.now() - began > SliceMs) {
      await nextTask();
      began = performance.now();
    }
  }
  running = false;
  const waiters = whenEmpty;
  whenEmpty = [];
  for (const w of waiters) w();
}
