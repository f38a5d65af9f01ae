// The page's engine, ticked in Chromium at the times `orvane trace` ticks, prints the same
// trace byte for byte, over a table of sizes, scales, seeds, frame rates and start times.
// Usage: node trace_test.js ORVANE SITE_DIR
'use strict';
const { Browser, serve, requireSetup, orvane } = require('./browser.js');

const [binary, site] = process.argv.slice(2);
requireSetup(site);

const cases = [
  { size: '1920x1080', scale: 2, seed: '1', seconds: 60, fps: 15, start: 100 },
  { size: '1280x720', scale: 1, seed: '7', seconds: 45, fps: 15, start: 100 },
  { size: '800x600', scale: 1.5, seed: '0xdeadbeef', seconds: 40, fps: 30, start: 0 },
  { size: '3840x2160', scale: 1, seed: '18446744073709551615', seconds: 30, fps: 15, start: 100 },
  { size: '375x812', scale: 3, seed: '42', seconds: 50, fps: 60, start: 12.5 },
  { size: '1366x768', scale: 1.25, seed: '123456789', seconds: 40, fps: 24, start: 1000 },
  { size: '640x480', scale: 0.5, seed: '3', seconds: 40, fps: 15, start: 100 },  // scale below 1
  { size: '2560x1440', scale: 2, seed: '99', seconds: 50, fps: 10, start: -5 },
  { size: '1024x1024', scale: 1, seed: '0', seconds: 90, fps: 15, start: 100 },
  { size: '1920x1200', scale: 1, seed: '0x123456789abcdef0', seconds: 35, fps: 7.5, start: 3.25 },
  { size: '100x100', scale: 2, seed: '5', seconds: 40, fps: 15, start: 100 },
  { size: '1000.5x700.25', scale: 1.75, seed: '2024', seconds: 40, fps: 15, start: 100 },
];

// In the page: tick k at start + k / fps for every k / fps below `seconds`, as FrameClock.
function pageTrace(c) {
  const [w, h] = c.size.split('x').map(Number);
  return `(async () => {
    const { loadEngine } = await import('./orvane.js');
    const engine = await loadEngine();
    if (!engine.create(${w}, ${h}, ${c.scale}, BigInt('${c.seed}'), true)) return 'refused';
    for (let k = 0; k / ${c.fps} < ${c.seconds}; ++k) engine.tick(${c.start} + k / ${c.fps});
    return engine.takeTrace();
  })()`;
}

(async () => {
  const base = await serve({ '/': site });
  const browser = await Browser.launch();
  let failures = 0;
  try {
    await browser.open(`${base}/index.html?seed=1&at=0`);
    for (const c of cases) {
      const native = orvane(binary, ['trace', '--size', c.size, '--scale', String(c.scale),
                                     '--seed', c.seed, '--seconds', String(c.seconds),
                                     '--fps', String(c.fps), '--start', String(c.start)]);
      const web = await browser.evaluate(pageTrace(c));
      const label = JSON.stringify(c);
      if (web === native) {
        console.log(`ok   ${label}: ${native.split('\n').length - 1} lines, ${native.length} bytes`);
        continue;
      }
      ++failures;
      const a = native.split('\n'), b = web.split('\n');
      const line = a.findIndex((l, i) => l !== b[i]);
      console.log(`FAIL ${label}: first difference at line ${line + 1}\n  native: ${a[line]?.slice(0, 300)}\n  web:    ${b[line]?.slice(0, 300)}`);
    }
  } finally {
    await browser.close();
  }
  process.exit(failures ? 1 : 0);
})().catch((error) => { console.error(error); process.exit(1); });
