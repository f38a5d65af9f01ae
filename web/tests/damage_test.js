// Drawing only the damaged rectangles, tick after tick as the live page does, gives the same
// picture as drawing the whole frame at that moment: within 2 levels in every channel, at
// quiet moments and in the middle of reveals and turns. The page's canvas is never synced
// to the full redraw, so any error would pile up.
// Usage: node damage_test.js ORVANE SITE_DIR
'use strict';
const { Browser, serve, requireSetup } = require('./browser.js');

const [, site] = process.argv.slice(2);
requireSetup(site);

const tolerance = 2;
const cases = [
  { width: 1280, height: 720, scale: 1, seed: '7', seconds: 60 },
  { width: 640, height: 360, scale: 2, seed: '42', seconds: 40 },
  { width: 1000.5, height: 700.25, scale: 1.75, seed: '0xdeadbeef', seconds: 35 },
];

// In the page: every 7th tick, the live canvas against a full redraw of the same moment.
function compare(c) {
  return `(async () => {
    const { loadEngine, Painter } = await import('./orvane.js');
    const engine = await loadEngine();
    if (!engine.create(${c.width}, ${c.height}, ${c.scale}, BigInt('${c.seed}'))) return { error: 'refused' };
    const canvas = () => Object.assign(document.createElement('canvas'),
                                       { width: engine.frameWidth, height: engine.frameHeight });
    const live = canvas(), full = canvas();
    const livePainter = new Painter(live, engine), fullPainter = new Painter(full, engine);
    const pixels = (c) => c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const moments = { moving: 0, quiet: 0 };
    let worst = 0, over = 0, where = null;
    for (let k = 0; k / 15 <= ${c.seconds}; ++k) {
      const time = 100 + k / 15;
      engine.tick(time);
      engine.draw(time);
      livePainter.replay(engine.list());
      if (k % 7 !== 6) continue;
      ++moments[engine.moving ? 'moving' : 'quiet'];
      engine.redrawAll();
      engine.draw(time);
      fullPainter.replay(engine.list());
      const a = pixels(live), b = pixels(full);
      for (let i = 0; i < a.length; ++i) {
        const d = Math.abs(a[i] - b[i]);
        if (d > ${tolerance}) ++over;
        if (d > worst) worst = d, where = { x: (i >> 2) % live.width, y: Math.floor((i >> 2) / live.width), at: k / 15 };
      }
    }
    return { moments, worst, over, where };
  })()`;
}

(async () => {
  const base = await serve({ '/': site });
  const browser = await Browser.launch();
  let failures = 0;
  try {
    await browser.open(`${base}/index.html?seed=1&at=0`);
    for (const c of cases) {
      const r = await browser.evaluate(compare(c));
      const ok = !r.error && r.worst <= tolerance && r.moments.moving > 0 && r.moments.quiet > 0;
      if (!ok) ++failures;
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${JSON.stringify(c)}: ` + (r.error ||
        `${r.moments.moving} moments moving and ${r.moments.quiet} quiet compared; worst ` +
        `${r.worst} levels, ${r.over} channel values over ${tolerance}` +
        (r.where ? ` (worst at ${JSON.stringify(r.where)})` : '')));
    }
  } finally {
    await browser.close();
  }
  process.exit(failures ? 1 : 0);
})().catch((error) => { console.error(error); process.exit(1); });
