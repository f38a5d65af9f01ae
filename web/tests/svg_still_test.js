// The SVG still of a busy moment, shown by Chromium, looks like the PNG still of the same
// moment: at least 97 % of the pixels within 3 levels in every channel, and the pixels that
// differ more form thin lines (antialiased edges, which Skia and Cairo cover a little
// differently), never a 3 x 3 block, which a missing or misplaced shape or image would leave.
// The PDF still of the same moment, shown by poppler's Cairo renderer (pdftocairo, when
// installed), is held to the same bounds. (pdftoppm's own renderer resamples the repeating
// grain pattern, about 3 levels off on average, so it is not used.)
// Needs Chromium only, not the web build.
// Usage: node svg_still_test.js ORVANE
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, decodeInPage, serve, skip, orvane, findChromium } = require('./browser.js');

const [binary] = process.argv.slice(2);
if (!findChromium()) skip('chromium is not installed (scripts/deps-web.sh installs it)');
const pdftocairo = ['/usr/bin/pdftocairo', '/usr/local/bin/pdftocairo'].find((p) => fs.existsSync(p));

const tolerance = 3, required = 0.97;
// Busy moments, at both densities (at scale 2 the page is shown at two device pixels per
// point and the grain keeps one texel per pixel): blocks of motifs, clipped to their cells;
// and blocks in mid-reveal, drawn through masks.
const cases = [
  { width: 1920, height: 1080, scale: 1, seed: '3', at: 20 },
  { width: 640, height: 360, scale: 2, seed: '11', at: 62.3 },
  { width: 1280, height: 720, scale: 1, seed: '3', at: 30 },
];

// In the page: decodes both PNGs and counts the pixels within `tolerance`, and the pixels
// whose whole 3 x 3 neighbourhood lies beyond it.
function compareInPage(shown, still) {
  return `(async () => {
    ${decodeInPage}
    const a = await decode('${shown}');
    const b = await decode('${still}');
    if (a.width !== b.width || a.height !== b.height)
      return { error: 'sizes differ: ' + a.width + 'x' + a.height + ' and ' + b.width + 'x' + b.height };
    const w = b.width, h = b.height;
    const beyond = new Uint8Array(w * h);
    let within = 0, exact = 0, worst = 0;
    for (let p = 0; p < w * h; ++p) {
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.data[4 * p + c] - b.data[4 * p + c]));
      if (d === 0) ++exact;
      if (d <= ${tolerance}) ++within;
      else beyond[p] = 1;
      worst = Math.max(worst, d);
    }
    let blocks = 0, firstBlock = null;
    for (let y = 1; y < h - 1; ++y)
      for (let x = 1; x < w - 1; ++x) {
        let all = true;
        for (let dy = -1; dy <= 1 && all; ++dy)
          for (let dx = -1; dx <= 1 && all; ++dx) all = beyond[(y + dy) * w + x + dx] === 1;
        if (all && blocks++ === 0) firstBlock = [x, y];
      }
    const pixels = w * h;
    return { pixels, within: within / pixels, exact: exact / pixels, worst, blocks, firstBlock };
  })()`;
}

(async () => {
  const fixtures = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-svg-'));
  const file = (name) => path.join(fixtures, name);
  fs.writeFileSync(file('blank.html'), '<!doctype html>');
  const base = await serve({ '/fixtures/': fixtures });
  const browser = await Browser.launch();
  let failures = 0;
  try {
    for (const c of cases) {
      const name = `still-${c.seed}-${c.at}`;
      const still = ['still', '--size', `${c.width}x${c.height}`, '--scale', String(c.scale),
                     '--seed', c.seed, '--at', String(c.at), '--out'];
      orvane(binary, [...still, file(`${name}.png`)]);
      orvane(binary, [...still, file(`${name}.svg`)]);

      // The SVG as a page of its own, one CSS pixel per point.
      await browser.setViewport(c.width, c.height, c.scale);
      await browser.open(`${base}/fixtures/${name}.svg`);
      await browser.evaluate('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
      fs.writeFileSync(file(`${name}.svg.png`), Buffer.from(await browser.screenshotBase64(), 'base64'));
      const shown = [['SVG in Chromium', `${name}.svg.png`, fs.statSync(file(`${name}.svg`)).size]];
      if (pdftocairo) {
        orvane(binary, [...still, file(`${name}.pdf`)]);
        execFileSync(pdftocairo, ['-png', '-singlefile', '-r', String(72 * c.scale),
                                  file(`${name}.pdf`), file(`${name}.pdf`)]);
        shown.push(['PDF in pdftocairo', `${name}.pdf.png`, fs.statSync(file(`${name}.pdf`)).size]);
      }

      // Compared in a page of the same origin, which can fetch the pictures.
      await browser.open(`${base}/fixtures/blank.html`);
      for (const [how, picture, bytes] of shown) {
        const result = await browser.evaluate(
          compareInPage(`${base}/fixtures/${picture}`, `${base}/fixtures/${name}.png`));
        const label = `${how} ${JSON.stringify(c)}`;
        if (result.error) {
          ++failures;
          console.log(`FAIL ${label}: ${result.error}`);
          continue;
        }
        const ok = result.within >= required && result.blocks === 0;
        if (!ok) ++failures;
        console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}: ${(100 * result.within).toFixed(2)} % ` +
                    `within ${tolerance} levels (need ${100 * required} %), ` +
                    `${(100 * result.exact).toFixed(2)} % exact, worst ${result.worst} levels; ` +
                    `${result.blocks} pixels amid 3 x 3 blocks beyond ${tolerance} levels (need 0` +
                    `${result.blocks ? ', first at ' + result.firstBlock : ''}); ` +
                    `${result.pixels} pixels, file ${bytes} bytes`);
      }
    }
    if (!pdftocairo) console.log('PDF not checked: pdftocairo is not installed (scripts/deps-web.sh)');
  } finally {
    await browser.close();
    fs.rmSync(fixtures, { recursive: true, force: true });
  }
  process.exit(failures ? 1 : 0);
})().catch((error) => { console.error(error); process.exit(1); });
