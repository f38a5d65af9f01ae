// One show on a canvas, for the page (page.js) and the <orvane-show> element: the live loop,
// pausing, a cap on moving frames, the calm mode for people who ask for less motion, and a
// moment far into the show computed in slices so the page stays responsive.
import { Painter, ticksPerSecond } from './orvane.js';

// The command line's bounds (app/limits.h): a frame side, and --at, whose ticks stay within
// 10^8 and whose media time, from the start at 100 s, within 2^32 s.
export const maxFrameSidePixels = 16384;
const maxTicks = 1e8, maxShowSeconds = 2 ** 32, start = 100;
export const maxAtSeconds = Math.min(maxTicks / ticksPerSecond, maxShowSeconds - start);

// In calm mode a new picture shows at most this often, faded in over `calmFadeSeconds`.
export const calmIntervalSeconds = 12;
const calmFadeSeconds = 1.5;

// Moving frames a second on battery, unless a frame rate was asked for.
export const batteryMaxFps = 30;

// Calls `onCap(fps)` now (when the browser tells) and whenever the power source changes:
// batteryMaxFps on battery, null on mains.
export function watchBattery(onCap) {
  if (!navigator.getBattery) return;
  navigator.getBattery().then((battery) => {
    const apply = () => onCap(battery.charging ? null : batteryMaxFps);
    apply();
    battery.addEventListener('chargingchange', apply);
  }, () => {});
}

export function randomSeed() {
  const words = crypto.getRandomValues(new Uint32Array(2));
  return (BigInt(words[0]) << 32n) | BigInt(words[1]);
}

// A seed as the command line takes it (decimal or 0x-hex, 64 bits), or null.
export function parseSeed(text) {
  if (text === null || !/^(0[xX][0-9a-fA-F]{1,16}|[0-9]{1,20})$/.test(text)) return null;
  const seed = BigInt(text);
  return seed < (1n << 64n) ? seed : null;
}

// A time into the show from 0 to maxAtSeconds, or null.
export function parseAt(text) {
  if (text === null || !/^\s*[0-9.eE+]+\s*$/.test(text)) return null;
  const at = Number(text);
  return Number.isFinite(at) && at >= 0 && at <= maxAtSeconds ? at : null;
}

// A frame-rate cap from 1 to 1000, or null.
export function parseMaxFps(text) {
  if (text === null || !/^[0-9]{1,4}$/.test(text)) return null;
  const fps = Number(text);
  return fps >= 1 && fps <= 1000 ? fps : null;
}

// Why the engine would refuse a show of `width` x `height` points at `scale`, in the user's
// words; null when it would not.
export function sizeProblem(width, height, scale) {
  const shown = Math.max(scale, 1);  // the scene's own clamp
  const w = Math.round(width), h = Math.round(height);
  if (!(width >= 1 && height >= 1))
    return `This space is too small to show Orvane (${w} × ${h} points); make it larger.`;
  if (Math.ceil(width * shown) > maxFrameSidePixels || Math.ceil(height * shown) > maxFrameSidePixels)
    return `This window is too large for Orvane: ${w} × ${h} points at ${shown}× would be more ` +
           `than ${maxFrameSidePixels} pixels a side. Make it smaller.`;
  return null;
}

// What to tell the user when the engine did not load (an EngineLoadError or anything else).
export function engineProblem(error) {
  switch (error?.kind) {
    case 'no-webassembly':
      return 'Orvane cannot run in this browser: it needs WebAssembly, which is missing or turned off here.';
    case 'unreachable':
      return 'Orvane could not load its engine (orvane.wasm): the server did not answer. ' +
             'Check the connection, then reload the page.';
    case 'missing':
      return `Orvane could not load its engine: the server has no orvane.wasm beside this page (${error.detail}).`;
    case 'damaged':
      return 'Orvane’s engine (orvane.wasm) is damaged or from another version, so it cannot start. ' +
             'Put a fresh copy of all the page’s files on the server.';
    default:
      return `Orvane stopped because of an internal error (${error?.message ?? error}). Reload the page to start again.`;
  }
}

const nextTurn = () => new Promise((resolve) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = resolve;
  channel.port2.postMessage(0);
});

export class Show {
  // `canvas` shows the picture; `fade`, a canvas over it, carries the calm mode's fades.
  // `onProblem(sentence)` hears of an internal error that stopped the show.
  constructor(engine, canvas, fade, onProblem) {
    this.engine = engine;
    this.canvas = canvas;
    this.fade = fade;
    this.onProblem = onProblem;
    this.painter = new Painter(canvas, engine);
    this.generation = 0;  // a new show or stop() retires the old one's callbacks
    this.maxFps = null;
    this.calm = false;
    this.state = { ready: false };
  }

  // The media time: the page's clock less the time spent paused.
  now() { return performance.now() / 1000 - this.pausedSeconds; }

  // A new show, live, or stopped at `at` seconds (then `onProgress(fraction)` hears how far
  // the ticking is). False when the engine refuses the size.
  start({ width, height, scale, seed, at = null, calm = false, onProgress = () => {} }) {
    this.stop();
    if (!this.engine.create(width, height, scale, seed)) return false;
    const generation = this.generation;
    this.painter.reset();
    this.canvas.width = this.engine.frameWidth;
    this.canvas.height = this.engine.frameHeight;
    this.calm = calm;
    this.paused = false;
    this.pausedSeconds = 0;
    this.lastDraw = -Infinity;
    this.calmPending = false;
    this.calmShown = false;
    this.state = { seed: seed.toString(), width, height, scale: this.engine.scale, calm,
                   maxFps: this.maxFps, frames: 0, calmUpdates: [], ready: false };
    if (at !== null) {
      this.moment(at, generation, onProgress).catch((error) => this.fail(error));
    } else {
      this.state.ready = true;
      this.wakeAt(-Infinity);
    }
    return true;
  }

  stop() {
    ++this.generation;
    clearTimeout(this.timer);
    cancelAnimationFrame(this.frame);
    this.timer = this.frame = 0;
  }

  fail(error) {
    this.stop();
    this.onProblem(engineProblem(error));
  }

  get live() { return this.state.ready && this.state.at === undefined; }

  pause() {
    if (!this.live || this.paused) return;
    this.paused = true;
    this.pausedAt = performance.now() / 1000;
    clearTimeout(this.timer);
    cancelAnimationFrame(this.frame);
    this.timer = this.frame = 0;
  }

  resume() {
    if (!this.paused) return;
    this.paused = false;
    this.pausedSeconds += performance.now() / 1000 - this.pausedAt;
    this.wakeAt(-Infinity);
  }

  // Moving frames at most `fps` a second (null: the display's rate).
  setMaxFps(fps) {
    this.maxFps = fps;
    this.state.maxFps = fps;
  }

  // The next step at media time `wake`: an animation frame when due, else a timer first.
  wakeAt(wake) {
    if (this.paused || this.frame || this.timer) return;
    const generation = this.generation;
    const step = () => {
      this.frame = 0;
      if (generation !== this.generation || this.paused) return;
      try {
        this.calm ? this.calmStep() : this.liveStep();
      } catch (error) {
        this.fail(error);
      }
    };
    const delay = wake - this.now();
    if (!(delay > 0)) {
      this.frame = requestAnimationFrame(step);
    } else if (Number.isFinite(delay)) {
      this.timer = setTimeout(() => {
        this.timer = 0;
        this.frame = requestAnimationFrame(step);
      }, delay * 1000);
    }
  }

  liveStep() {
    const now = this.now();
    // A capped frame rate skips animation frames that come too soon (a little early is fine:
    // frames arrive on the display's beat, not the cap's).
    if (this.maxFps && this.engine.moving && now - this.lastDraw < 0.9 / this.maxFps) {
      this.wakeAt(-Infinity);
      return;
    }
    const wake = this.engine.step(now);
    if (this.painter.replay(this.engine.list()) > 0) {
      this.lastDraw = now;
      ++this.state.frames;
    }
    this.wakeAt(wake);
  }

  // Calm mode: the scene runs as ever, at its ticks, but the picture changes only at quiet
  // moments, at most every calmIntervalSeconds, as one fade from the old picture to the new;
  // no turn, sweep or reveal is ever seen moving.
  calmStep() {
    const now = this.now(), engine = this.engine;
    const wake = engine.step(now);
    if (!this.calmShown) {  // the first picture, the bare paper, shows at once
      this.calmShown = this.painter.replay(engine.list()) > 0;
    } else if (engine.list().length > 1) {
      this.calmPending = true;
    }
    const updates = this.state.calmUpdates;
    const due = !updates.length || now - updates[updates.length - 1] >= calmIntervalSeconds;  // the first composition at once
    if (this.calmPending && !engine.moving && due) {
      this.calmPending = false;
      this.holdPicture();
      engine.redrawAll();
      engine.draw(now);
      this.painter.replay(engine.list());
      updates.push(now);
      this.fadeOut();
    }
    this.wakeAt(Math.max(wake, now + 1 / ticksPerSecond));
  }

  // The fade canvas shows the picture as it is, opaque, until fadeOut.
  holdPicture() {
    if (!this.fade) return;
    const { fade, canvas } = this;
    fade.width = canvas.width, fade.height = canvas.height;
    fade.getContext('2d').drawImage(canvas, 0, 0);
    fade.style.transition = 'none';
    fade.style.opacity = '1';
  }

  fadeOut() {
    if (!this.fade) return;
    this.fade.getBoundingClientRect();  // the opaque start takes effect before the transition
    this.fade.style.transition = `opacity ${calmFadeSeconds}s ease-in-out`;
    this.fade.style.opacity = '0';
  }

  // Every tick up to and including `at`, as `orvane still --at` ticks them, in slices of
  // about 10 ms between which the page goes on; then the picture of that moment.
  async moment(at, generation, onProgress) {
    this.state.at = at;
    const engine = this.engine, last = Math.floor(at * ticksPerSecond) + 1;
    let k = 0;
    while (k / ticksPerSecond <= at) {
      const until = performance.now() + 10;
      for (; k / ticksPerSecond <= at; ++k) {
        if ((k & 1023) === 0 && performance.now() > until) break;
        engine.tick(start + k / ticksPerSecond);
      }
      if (k / ticksPerSecond <= at) {
        onProgress(Math.min(k / last, 1));
        await nextTurn();
        if (generation !== this.generation) return;
      }
    }
    engine.draw(start + at);
    this.painter.replay(engine.list());
    this.state.moving = engine.moving;
    this.state.ready = true;
    onProgress(1);
  }
}
