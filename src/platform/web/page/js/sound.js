// @ts-check
// Web Audio, started on the first gesture as browsers require; until then (and where there is
// no audio at all) the game plays silently. Clips arrive from the module as samples and become
// buffers when first played; a voice is one playing clip, by the module's id for it.

/** @type {AudioContext | null} */
let context = null;
/** @type {GainNode | null} */
let master = null;
let volume = 1;
/** @type {Map<number, { samples: Float32Array<ArrayBuffer>, rate: number, buffer: AudioBuffer | null }>} */
const clips = new Map();
/** @type {Map<number, AudioBufferSourceNode>} */
const voices = new Map();

function audioContextClass() {
  return window.AudioContext || /** @type {any} */ (window).webkitAudioContext;
}

// From a tap or a key: the first makes the audio context, a later one resumes it if the browser
// suspended it.
export function startSound() {
  if (context || !audioContextClass()) {
    if (context && context.state === 'suspended') context.resume();
    return;
  }
  try {
    context = new (audioContextClass())();
    master = context.createGain();
    master.gain.value = volume;
    master.connect(context.destination);
  } catch (e) {
    console.info('velkaro: no sound here (' + e.message + ')');
    context = null;
  }
}

export function addClip(/** @type {number} */ clip, /** @type {Float32Array<ArrayBuffer>} */ samples, /** @type {number} */ rate) {
  clips.set(clip, { samples, rate, buffer: null });
}

/** @param {number} voice @param {number} clipId @param {number} gainValue @param {boolean} loop */
export function playVoice(voice, clipId, gainValue, loop) {
  const clip = clips.get(clipId);
  if (!clip || !context || !master || context.state !== 'running') return;
  if (!clip.buffer) {
    clip.buffer = context.createBuffer(1, clip.samples.length, clip.rate);
    clip.buffer.copyToChannel(clip.samples, 0);
  }
  const source = context.createBufferSource();
  source.buffer = clip.buffer;
  source.loop = loop;
  const gain = context.createGain();
  gain.gain.value = gainValue;
  source.connect(gain).connect(master);
  source.onended = () => voices.get(voice) === source && voices.delete(voice);
  voices.set(voice, source);
  source.start();
}

export function stopVoice(/** @type {number} */ voice) {
  const source = voices.get(voice);
  voices.delete(voice);
  if (source) source.stop();
}

export function setMasterVolume(/** @type {number} */ value) {
  volume = value;
  if (master) master.gain.value = value;
}
