// The page draws a frame in less than one display interval (1/60 s) at 1280 x 720 during a
// reveal wave, with software rendering. Each frame is timed from the engine's step through the
// replay of its display list to the canvas's pixels being ready (a one-pixel read forces the
// browser to rasterise what was recorded). Reports p50 and p95 of the frames that drew.
// Timing is a measurement, not a pass condition, under ctest (a shared machine's load would
// make it flaky); with --strict (`make web-bench`) a p95 of a display interval or more fails.
// Usage: node frame_time_test.js ORVANE SITE_DIR [--strict]
'use strict';
const { Browser, serve, requireSetup } = require('./browser.js');

const [, site, mode] = process.argv.slice(2);
const strict = mode === '--strict';
requireSetup(site);

const displayInterval = 1000 / 60;  // ms
const seeds = ['1', '7', '42'];
const seconds = 8;  // from the first tick: the first composition's reveal wave and after

function measure(seed) {
  return `(async () => {
    const { loadEngine, Painter } = await import('./orvane.js');
    const canvas = document.getElementById('show');
    const engine = await loadEngine();
    engine.create(1280, 720, 1, BigInt('${seed}'));
    canvas.width = engine.frameWidth, canvas.height = engine.frameHeight;
    const painter = new Painter(canvas, engine);
    const ctx = canvas.getContext('2d');
    const times = [], floats = [];
    for (let j = 0; j < ${seconds} * 60; ++j) {
      const start = performance.now();
      engine.step(100 + j / 60);
      const list = engine.list();
      const listLength = list.length;
      const rects = painter.replay(list);
      ctx.getImageData(0, 0, 1, 1);
      const elapsed = performance.now() - start;
      if (rects > 0 && j > 0) times.push(elapsed), floats.push(listLength);  // frame 0 is the whole frame
    }
    return { times, floats };
  })()`;
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

(async () => {
  const base = await serve({ '/': site });
  const browser = await Browser.launch();
  let all = [], floats = [];
  try {
    await browser.setViewport(1280, 720, 1);
    await browser.open(`${base}/index.html?seed=1&at=0`);
    await browser.waitFor('window.orvaneShow?.ready === true');
    await browser.evaluate(measure('3'));  // warm-up: compile, caches
    for (const seed of seeds) {
      const r = await browser.evaluate(measure(seed));
      all = all.concat(r.times), floats = floats.concat(r.floats);
    }
  } finally {
    await browser.close();
  }
  const sorted = all.slice().sort((a, b) => a - b);
  if (sorted.length === 0) {
    console.log('FAIL: no frame drew during the reveal wave');
    process.exit(1);
  }
  const p50 = percentile(sorted, 0.5), p95 = percentile(sorted, 0.95);
  const bytes = floats.slice().sort((a, b) => a - b).map((n) => 4 * n);
  console.log(`${sorted.length} frames drawn at 1280x720: p50 ${p50.toFixed(2)} ms, p95 ${p95.toFixed(2)} ms, ` +
              `max ${sorted[sorted.length - 1].toFixed(2)} ms (one display interval: ${displayInterval.toFixed(2)} ms); ` +
              `display list p50 ${percentile(bytes, 0.5)} bytes, p95 ${percentile(bytes, 0.95)} bytes`);
  process.exit(!strict || p95 < displayInterval ? 0 : 1);
})().catch((error) => { console.error(error); process.exit(1); });
