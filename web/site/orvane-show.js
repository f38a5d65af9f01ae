// <orvane-show>: the show as an element of any page, sized by that page's CSS.
//   <script type="module" src="https://example.org/orvane/orvane-show.js"></script>
//   <orvane-show seed="42" style="width: 480px; height: 270px"></orvane-show>
// Attributes: seed (decimal or 0x-hex; a random show without it), at (seconds: a still of that
// moment), max-fps, calm (the calm mode; it is also taken when the system asks for less
// motion). The engine comes from beside this script. A new size or density starts the show
// again; a problem is said inside the element. `element.state` tells what it shows.
import { loadEngine } from './orvane.js';
import {
  Show, engineProblem, parseAt, parseMaxFps, parseSeed, randomSeed, sizeProblem, watchBattery,
} from './show.js';

const style = `
  :host { display: block; position: relative; overflow: hidden; background: #14161c;
          width: 320px; height: 180px; contain: strict; }
  canvas { position: absolute; left: 0; top: 0; }
  .fade { opacity: 0; pointer-events: none; }
  .panel { position: absolute; left: 50%; top: 50%; transform: translate(-50%, -50%);
           width: 80%; font: 14px/1.4 system-ui, sans-serif; color: #fff; text-align: center; }
  .note { top: .5em; transform: translateX(-50%); background: rgba(20, 22, 28, .85);
          border-radius: 4px; padding: .3em .5em; }
`;

export class OrvaneShowElement extends HTMLElement {
  static get observedAttributes() { return ['seed', 'at', 'max-fps', 'calm']; }

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    root.innerHTML = `<style>${style}</style><canvas part="canvas"></canvas>` +
                     '<canvas class="fade" aria-hidden="true"></canvas>' +
                     '<div class="panel" role="alert" hidden></div><div class="panel note" role="status" hidden></div>';
    [this.canvas, this.fadeCanvas] = root.querySelectorAll('canvas');
    [this.problem, this.note] = root.querySelectorAll('.panel');
    this.show = null;
    this.state = { ready: false };
    this.randomSeed = randomSeed();
    this.batteryCap = null;
    watchBattery((fps) => {
      this.batteryCap = fps;
      if (this.show && this.maxFps === null) this.show.setMaxFps(fps);
    });
  }

  connectedCallback() {
    this.resizing = new ResizeObserver(() => this.restartSoon());
    this.resizing.observe(this);
    this.ratio = matchMedia('(resolution: 1dppx)');  // re-armed at every start
    this.motion = matchMedia('(prefers-reduced-motion: reduce)');
    this.onMotion = () => this.restartSoon();
    this.motion.addEventListener('change', this.onMotion);
    this.restartSoon();
  }

  disconnectedCallback() {
    this.resizing?.disconnect();
    this.motion?.removeEventListener('change', this.onMotion);
    this.ratio?.removeEventListener('change', this.onRatio);
    this.show?.stop();
  }

  attributeChangedCallback() { if (this.isConnected) this.restartSoon(); }

  say(sentence) {
    this.problem.textContent = sentence;
    this.problem.hidden = false;
    this.canvas.hidden = this.fadeCanvas.hidden = true;
    this.state = { problem: sentence, ready: false };
  }

  restartSoon() {
    clearTimeout(this.restarting);
    this.restarting = setTimeout(() => this.restart().catch((error) => this.say(engineProblem(error))), 50);
  }

  async restart() {
    if (!this.show) {
      const engine = await loadEngine(new URL('orvane.wasm', import.meta.url));
      this.show = new Show(engine, this.canvas, this.fadeCanvas, (sentence) => this.say(sentence));
    }
    const notes = [];
    const seedText = this.getAttribute('seed'), atText = this.getAttribute('at');
    const fpsText = this.getAttribute('max-fps');
    const seed = seedText === null ? this.randomSeed : parseSeed(seedText) ?? this.randomSeed;
    if (seedText !== null && parseSeed(seedText) === null)
      notes.push(`“${seedText}” is not a seed; showing seed ${seed}.`);
    const at = atText === null ? null : parseAt(atText);
    if (atText !== null && at === null) notes.push(`“${atText}” is not a moment of the show; showing it live.`);
    const maxFps = fpsText === null ? null : parseMaxFps(fpsText);
    if (fpsText !== null && maxFps === null) notes.push(`“${fpsText}” is not a frame rate.`);
    this.note.textContent = notes.join(' ');
    this.note.hidden = !notes.length;

    const box = this.getBoundingClientRect(), scale = devicePixelRatio;
    const width = box.width, height = box.height;
    const refused = sizeProblem(width, height, scale);
    const calm = this.hasAttribute('calm') || this.motion.matches;
    this.maxFps = maxFps;
    this.show.setMaxFps(maxFps ?? this.batteryCap);
    if (refused || !this.show.start({ width, height, scale, seed, at, calm })) {
      this.show.stop();
      this.say(refused ?? sizeProblem(1e9, 1e9, scale));
      return;
    }
    this.problem.hidden = true;
    this.canvas.hidden = this.fadeCanvas.hidden = false;
    const engine = this.show.engine;
    for (const c of [this.canvas, this.fadeCanvas]) {
      c.style.width = `${engine.frameWidth / engine.scale}px`;
      c.style.height = `${engine.frameHeight / engine.scale}px`;
    }
    this.state = this.show.state;
    this.state.notes = notes;
    // A move to a screen of another density keeps the box's size: the ratio's query tells.
    this.ratio.removeEventListener('change', this.onRatio);
    this.ratio = matchMedia(`(resolution: ${scale}dppx)`);
    this.onRatio = () => this.restartSoon();
    this.ratio.addEventListener('change', this.onRatio);
  }
}

if (!customElements.get('orvane-show')) customElements.define('orvane-show', OrvaneShowElement);
