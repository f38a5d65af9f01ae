// A screenshot of the page at a quiet moment of a seeded show matches `orvane still` of the
// same moment: at least 97 % of the pixels within 2 levels in every channel. The page ticks
// to that moment as the command does and draws it whole (that the live show's damaged
// drawing gives the same pixels is damage_test.js's).
// Usage: node still_test.js ORVANE SITE_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, decodeInPage, serve, requireSetup, orvane } = require('./browser.js');

const [binary, site] = process.argv.slice(2);
requireSetup(site);

const tolerance = 2, required = 0.97;
// Moments when no animation runs (checked in the page), at both densities.
const cases = [
  { width: 1280, height: 720, scale: 1, seed: '7', at: 25 },
  { width: 640, height: 360, scale: 2, seed: '42', at: 33 },
  { width: 1280, height: 720, scale: 1, seed: '0xdeadbeef', at: 47 },
];

// In the page: decodes both PNGs and counts the pixels within `tolerance`.
function compareInPage(screenshot, still) {
  return `(async () => {
    ${decodeInPage}
    const a = await decode('data:image/png;base64,${screenshot}');
    const b = await decode('${still}');
    if (a.width !== b.width || a.height !== b.height)
      return { error: 'sizes differ: ' + a.width + 'x' + a.height + ' and ' + b.width + 'x' + b.height };
    let within = 0, exact = 0, worst = 0;
    for (let i = 0; i < a.data.length; i += 4) {
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.data[i + c] - b.data[i + c]));
      if (d <= ${tolerance}) ++within;
      if (d === 0) ++exact;
      worst = Math.max(worst, d);
    }
    const pixels = a.data.length / 4;
    return { pixels, within: within / pixels, exact: exact / pixels, worst };
  })()`;
}

(async () => {
  const fixtures = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-still-'));
  const base = await serve({ '/fixtures/': fixtures, '/': site });
  const browser = await Browser.launch();
  let failures = 0;
  try {
    for (const c of cases) {
      const still = `still-${c.seed}-${c.at}.png`;
      orvane(binary, ['still', '--size', `${c.width}x${c.height}`, '--scale', String(c.scale),
                      '--seed', c.seed, '--at', String(c.at), '--out', path.join(fixtures, still)]);
      await browser.setViewport(c.width, c.height, c.scale);
      await browser.open(`${base}/index.html?seed=${c.seed}&at=${c.at}`);
      await browser.waitFor('window.orvaneShow?.ready === true');
      const moving = await browser.evaluate('window.orvaneShow.moving');
      const result = await browser.evaluate(
        compareInPage(await browser.screenshotBase64(), `${base}/fixtures/${still}`));
      const label = JSON.stringify(c);
      if (result.error || moving) {
        ++failures;
        console.log(`FAIL ${label}: ${result.error || 'an animation runs at that moment'}`);
        continue;
      }
      const ok = result.within >= required;
      if (!ok) ++failures;
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}: ${(100 * result.within).toFixed(2)} % within ` +
                  `${tolerance} levels (need ${100 * required} %), ${(100 * result.exact).toFixed(2)} % ` +
                  `exact, worst ${result.worst} levels, ${result.pixels} pixels`);
    }
  } finally {
    await browser.close();
    fs.rmSync(fixtures, { recursive: true, force: true });
  }
  process.exit(failures ? 1 : 0);
})().catch((error) => { console.error(error); process.exit(1); });
