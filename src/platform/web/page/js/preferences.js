// @ts-check
// What the player's system asks for, from the browser's media queries, for the game
// (velkaro_preferences): less motion (prefers-reduced-motion: reduce), where decorations stand
// still and transitions are instant, and a dark theme (prefers-color-scheme: dark), which a first
// visit starts in until the player picks a theme. Told before the game starts, and again
// whenever the system changes its mind (less motion then takes effect at once).
import { wake } from './frames.js';

/** @type {(query: string) => MediaQueryList | null} */
const query = (q) => (window.matchMedia ? window.matchMedia(q) : null);
const lessMotion = query('(prefers-reduced-motion: reduce)');
const dark = query('(prefers-color-scheme: dark)');

function tell() {
  Module._velkaro_preferences(lessMotion && lessMotion.matches ? 1 : 0, dark && dark.matches ? 1 : 0);
}

// Once the module runs, before velkaro_start.
export function followPreferences() {
  tell();
  for (const q of [lessMotion, dark]) {
    if (!q) continue;
    const changed = () => (tell(), wake());
    if (q.addEventListener) q.addEventListener('change', changed);
    else q.addListener(changed); // Safari before 14
  }
}
