// The page (index.html): the show over the whole window at the device-pixel ratio, its URL
// parameters, keys, notes and problems in the user's words, the battery's frame-rate cap,
// the calm mode when the system asks for less motion, and the offline service worker.
//
// URL parameters: seed=N (decimal or 0x-hex) for a reproducible show; at=T to stop at T
// seconds into it; max-fps=N to cap moving frames (which the battery then leaves alone).
import { loadEngine } from './orvane.js';
import {
  Show, engineProblem, maxAtSeconds, parseAt, parseMaxFps, parseSeed, randomSeed, sizeProblem,
  watchBattery,
} from './show.js';

const element = (id) => document.getElementById(id);

export async function startPage() {
  const canvas = element('show'), fade = element('fade'), problem = element('problem');
  const note = element('note'), progress = element('progress'), label = element('seed');
  const keys = element('keys'), paused = element('paused');

  const say = (sentence) => {
    element('loading').hidden = true;
    problem.textContent = sentence;
    problem.hidden = false;
    canvas.hidden = fade.hidden = true;
    window.orvaneShow = { problem: sentence, ready: false };
  };

  // Notes about the URL: shown for a while, kept for tests in orvaneShow.notes.
  const notes = [];
  let noteTimer = 0;
  const tell = (sentence) => {
    notes.push(sentence);
    note.textContent = notes.join(' ');
    note.hidden = false;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => { note.hidden = true; }, 15000);
  };

  const params = new URLSearchParams(location.search);
  const askedSeed = parseSeed(params.get('seed'));
  let seed = askedSeed ?? randomSeed();
  if (params.has('seed') && askedSeed === null)
    tell(`“${params.get('seed')}” is not a seed: a seed is a whole number from 0 to ` +
         `18446744073709551615, or 0x and up to 16 hex digits. Showing seed ${seed} instead.`);
  const at = parseAt(params.get('at'));
  if (params.has('at') && at === null)
    tell(`“${params.get('at')}” is not a moment of the show: at is a number of seconds from 0 ` +
         `to ${Math.floor(maxAtSeconds)}. Showing the live show instead.`);
  const maxFps = parseMaxFps(params.get('max-fps'));
  if (params.has('max-fps') && maxFps === null)
    tell(`“${params.get('max-fps')}” is not a frame rate: max-fps is a whole number from 1 to ` +
         '1000. Drawing at the display’s rate instead.');

  let engine;
  try {
    engine = await loadEngine();
  } catch (error) {
    say(engineProblem(error));
    return;
  }
  element('loading').hidden = true;
  const show = new Show(engine, canvas, fade, say);
  show.setMaxFps(maxFps);

  const motion = matchMedia('(prefers-reduced-motion: reduce)');
  let progressTimer = 0;
  const onProgress = (fraction) => {
    if (fraction >= 1) {
      clearTimeout(progressTimer), progressTimer = 0;
      progress.hidden = true;
      return;
    }
    progress.textContent = `Going ${at} s into the show… ${Math.floor(100 * fraction)} %`;
    if (!progressTimer) progressTimer = setTimeout(() => { progress.hidden = false; }, 250);
  };

  let pixelRatio = null;
  function build() {
    const width = innerWidth, height = innerHeight, scale = devicePixelRatio;
    watchPixelRatio();
    const refused = sizeProblem(width, height, scale);
    if (refused || !show.start({ width, height, scale, seed, at, calm: motion.matches, onProgress })) {
      show.stop();
      say(refused ?? sizeProblem(1e9, 1e9, scale));
      return;
    }
    problem.hidden = true;
    canvas.hidden = fade.hidden = false;
    for (const c of [canvas, fade]) {
      c.style.width = `${engine.frameWidth / engine.scale}px`;
      c.style.height = `${engine.frameHeight / engine.scale}px`;
    }
    paused.hidden = true;
    show.state.notes = notes;
    window.orvaneShow = show.state;
  }

  // A new show for a new size or density, as the native window does: with a fresh seed
  // unless the URL asked for one. Nothing when neither changed.
  let rebuilding = 0;
  const rebuildSoon = (always = false) => {
    clearTimeout(rebuilding);
    rebuilding = setTimeout(() => {
      const s = show.state;
      if (!always && s.width === innerWidth && s.height === innerHeight && pixelRatio === devicePixelRatio)
        return;
      if (askedSeed === null && !always) seed = randomSeed();
      build();
    }, 150);
  };
  // A window moved to a screen of another density may keep its size: the ratio's own query
  // tells of that, and a look once a second in case the browser does not.
  let ratioQuery = null;
  const onRatio = () => rebuildSoon();
  function watchPixelRatio() {
    if (pixelRatio === devicePixelRatio) return;
    pixelRatio = devicePixelRatio;
    ratioQuery?.removeEventListener('change', onRatio);
    ratioQuery = matchMedia(`(resolution: ${pixelRatio}dppx)`);
    ratioQuery.addEventListener('change', onRatio);
  }
  addEventListener('resize', () => rebuildSoon());
  setInterval(() => { if (pixelRatio !== null && pixelRatio !== devicePixelRatio) rebuildSoon(); }, 1000);
  motion.addEventListener('change', () => rebuildSoon(true));  // the same show, calm or not

  // On battery, a lighter default, unless max-fps asked for a rate.
  if (maxFps === null) watchBattery((fps) => show.setMaxFps(fps));

  const togglePause = () => {
    if (show.paused) show.resume();
    else show.pause();
    paused.hidden = !show.paused;
    show.state.paused = show.paused;
  };
  const toggleFullScreen = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  };
  addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    switch (event.key) {
      case ' ':
        event.preventDefault();
        togglePause();
        break;
      case '?':
        keys.hidden = !keys.hidden;
        break;
      case 's': case 'S': {
        const link = `${location.origin}${location.pathname}?seed=${seed}`;
        label.textContent = `seed ${seed} — ${link}`;
        label.hidden = !label.hidden;
        break;
      }
      case 'f': case 'F':
        toggleFullScreen();
        break;
      case 'Escape':
        keys.hidden = label.hidden = true;
        break;
    }
  });
  // A canvas whose pixels the browser dropped gets the whole frame at the next step.
  canvas.addEventListener('contextrestored', () => engine.redrawAll());
  canvas.addEventListener('click', toggleFullScreen);

  build();
  if ('serviceWorker' in navigator && isSecureContext)
    navigator.serviceWorker.register(new URL('sw.js', import.meta.url)).catch(() => {});
}
