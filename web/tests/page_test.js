// The page as a user meets it: what it says about bad input and a browser or server it cannot
// run on (never a blank page), a far ?at= that keeps the page responsive, the keys, a change
// of density alone, the calm mode under prefers-reduced-motion, and the battery's cap.
// Usage: node page_test.js ORVANE SITE_DIR (ONLY=TEXT runs just the checks whose names hold it)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, serve, requireSetup } = require('./browser.js');

const [, site] = process.argv.slice(2);
requireSetup(site);

const show = 'window.orvaneShow';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const visible = (id) => `!document.getElementById('${id}').hidden`;

// Sites that cannot start: no orvane.wasm, and one that is not WebAssembly.
function brokenSites() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-page-'));
  for (const name of ['missing', 'damaged']) {
    fs.mkdirSync(path.join(root, name));
    for (const file of fs.readdirSync(site))
      if (file !== 'orvane.wasm') fs.copyFileSync(path.join(site, file), path.join(root, name, file));
  }
  fs.writeFileSync(path.join(root, 'damaged', 'orvane.wasm'), '<html>Not Found</html>');
  return root;
}

// Presses a key as the keyboard does.
async function press(browser, key, code) {
  for (const type of ['keyDown', 'keyUp'])
    await browser.send('Input.dispatchKeyEvent', { type, key, code, text: type === 'keyDown' ? key : undefined });
}

// A fingerprint of the canvas's picture, sampled on a grid.
const fingerprint = `(() => {
  const c = document.getElementById('show'), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let h = 0;
  for (let i = 0; i < d.length; i += 4 * 97) h = (h * 31 + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) >>> 0;
  return h;
})()`;

// How many different pictures the canvas shows over `seconds`, sampled every 50 ms.
async function picturesShown(browser, seconds) {
  const seen = [];
  for (const until = Date.now() + seconds * 1000; Date.now() < until; await sleep(50)) {
    const f = await browser.evaluate(fingerprint);
    if (seen[seen.length - 1] !== f) seen.push(f);
  }
  return seen.length;
}

const fakeBattery = (charging) =>
  `navigator.getBattery = () => Promise.resolve({ charging: ${charging}, addEventListener() {} });`;

// Each check: a page to open (with what the browser is told first) and what must hold there.
const checks = [
  { name: 'a bad seed is noted, with the seed shown instead', url: '?seed=12abc',
    run: async (b) => {
      await b.waitFor(`${show}?.ready`);
      const s = await b.evaluate(show);
      return s.notes.length === 1 && s.notes[0].includes('“12abc” is not a seed') &&
             s.notes[0].includes(`Showing seed ${s.seed} instead`) && await b.evaluate(visible('note'));
    } },
  { name: 'an at past the command line\'s bound is noted and the show runs live', url: '?seed=1&at=1e9',
    run: async (b) => {
      await b.waitFor(`${show}?.ready`);
      const s = await b.evaluate(show);
      return s.at === undefined && s.notes[0].includes('“1e9” is not a moment of the show');
    } },
  { name: 'a far at ticks in slices: a progress note, the page answering throughout', url: '?seed=3&at=1000000',
    before: 'window.gaps = []; { let last = performance.now(); setInterval(() => { const now = performance.now(); gaps.push(now - last); last = now; }, 20); }',
    run: async (b) => {
      await b.waitFor(`document.getElementById('progress').textContent.includes('%') && ${visible('progress')}`, 30);
      await b.waitFor(`${show}?.ready`, 300);
      const worst = await b.evaluate('Math.max(...gaps)');
      console.log(`     longest pause of the page while ticking 1,000,000 s: ${worst.toFixed(0)} ms`);
      return worst < 1000 && !(await b.evaluate(visible('progress')));
    } },
  { name: 'a size the engine refuses is said', url: '?seed=1', viewport: [4200, 300, 4],
    run: async (b) => {
      await b.waitFor(`${show}?.problem`);
      return (await b.evaluate(`${show}.problem`)).includes('too large') && await b.evaluate(visible('problem'));
    } },
  { name: 'no WebAssembly is said', url: '?seed=1', before: 'delete window.WebAssembly;',
    run: async (b) => {
      await b.waitFor(`${show}?.problem`);
      return (await b.evaluate(`${show}.problem`)).includes('needs WebAssembly');
    } },
  { name: 'a missing orvane.wasm is said', broken: 'missing',
    run: async (b) => {
      await b.waitFor(`${show}?.problem`);
      return (await b.evaluate(`${show}.problem`)).includes('has no orvane.wasm beside this page (404');
    } },
  { name: 'a damaged orvane.wasm is said', broken: 'damaged',
    run: async (b) => {
      await b.waitFor(`${show}?.problem`);
      return (await b.evaluate(`${show}.problem`)).includes('is damaged');
    } },
  { name: 'an engine that traps mid-show is said', url: '?seed=1',
    before: `{ const instantiate = WebAssembly.instantiate; let steps = 0;
      WebAssembly.instantiate = async (...args) => {
        const { exports } = await instantiate(...args);
        return { exports: new Proxy(exports, { get: (x, name) => name !== 'orvane_step' ? x[name]
          : (now) => { if (++steps > 20) throw new WebAssembly.RuntimeError('unreachable'); return x.orvane_step(now); } }) };
      }; }`,
    run: async (b) => {
      await b.waitFor(`${show}?.problem`, 30);
      return (await b.evaluate(`${show}.problem`)).includes('stopped because of an internal error') &&
             await b.evaluate(visible('problem'));
    } },
  { name: 'opening from a file is said', file: true,
    run: async (b) => {
      await b.waitFor(`${show}?.problem`);
      return (await b.evaluate(`${show}.problem`)).includes('does not open from a file') &&
             await b.evaluate(visible('problem'));
    } },
  { name: 'space pauses and goes on; ? shows the keys', url: '?seed=1',
    run: async (b) => {
      await b.waitFor(`${show}?.ready`);
      await press(b, ' ', 'Space');
      const frames = await b.evaluate(`${show}.frames`);
      await sleep(3000);  // the first reveal wave would run now
      const still = await b.evaluate(`${show}.frames`) === frames && await b.evaluate(visible('paused'));
      await press(b, ' ', 'Space');
      await b.waitFor(`${show}.frames > ${frames + 5}`, 30);
      await press(b, '?', 'Slash');
      return still && !(await b.evaluate(visible('paused'))) && await b.evaluate(visible('keys'));
    } },
  { name: 'a change of density alone starts the show at the new scale', url: '', viewport: [800, 600, 1],
    run: async (b) => {
      await b.waitFor(`${show}?.ready`);
      await b.setViewport(800, 600, 2);
      await b.waitFor(`${show}?.ready && ${show}.scale === 2`, 30);
      return await b.evaluate(`${show}.width === 800 && document.getElementById('show').width === 1600`);
    } },
  { name: 'without a wish for less motion the reveal wave is seen moving', url: '?seed=1',
    run: async (b) => {
      await b.waitFor(`${show}?.ready`);
      const pictures = await picturesShown(b, 5);
      console.log(`     ${pictures} pictures in the first 5 s`);
      return pictures > 10;
    } },
  { name: 'prefers-reduced-motion: the calm mode shows no movement, only quiet moments', url: '?seed=1',
    media: [{ name: 'prefers-reduced-motion', value: 'reduce' }],
    run: async (b) => {
      await b.waitFor(`${show}?.ready`);
      const pictures = await picturesShown(b, 7);  // paper, then the first composition faded in
      const s = await b.evaluate(show);
      console.log(`     ${pictures} pictures in the first 7 s`);
      return s.calm && pictures === 2 && s.calmUpdates.length === 1;
    } },
  { name: 'on battery moving frames are capped at 30 a second', url: '?seed=1', before: fakeBattery(false),
    run: async (b) => {
      await b.waitFor(`${show}?.ready && ${show}.maxFps === 30`);
      await b.waitFor(`${show}.frames > 3`, 30);  // the wave has begun
      const [f0, t0] = await b.evaluate(`[${show}.frames, performance.now()]`);
      await sleep(1000);
      const [f1, t1] = await b.evaluate(`[${show}.frames, performance.now()]`);
      const rate = (f1 - f0) / ((t1 - t0) / 1000);
      console.log(`     ${rate.toFixed(1)} frames a second during the wave`);
      return rate <= 33;
    } },
  { name: 'on mains, or with max-fps, the battery sets no cap', url: '?seed=1&max-fps=50', before: fakeBattery(false),
    run: async (b) => {
      await b.waitFor(`${show}?.ready`);
      await sleep(300);
      const asked = await b.evaluate(`${show}.maxFps`);
      await b.send('Page.addScriptToEvaluateOnNewDocument', { source: fakeBattery(true) });
      await b.open(b.base + '/index.html?seed=1');
      await b.waitFor(`${show}?.ready`);
      await sleep(300);
      return asked === 50 && await b.evaluate(`${show}.maxFps`) === null;
    } },
];

(async () => {
  const broken = brokenSites();
  const base = await serve({ '/': site });
  const brokenBase = await serve({ '/': broken });
  let failures = 0;
  try {
    for (const c of checks.filter((c) => c.name.includes(process.env.ONLY || ''))) {
      const b = await Browser.launch();  // a fresh profile: no service worker, no scripts left
      b.base = base;
      try {
        await b.setViewport(...(c.viewport || [800, 600, 1]));
        if (c.before) await b.send('Page.addScriptToEvaluateOnNewDocument', { source: c.before });
        if (c.media) await b.send('Emulation.setEmulatedMedia', { features: c.media });
        const url = c.file ? `file://${path.resolve(site)}/index.html`
                  : c.broken ? `${brokenBase}/${c.broken}/index.html` : `${base}/index.html${c.url}`;
        await b.open(url);
        const ok = await c.run(b);
        if (!ok) ++failures;
        console.log(`${ok ? 'ok  ' : 'FAIL'} ${c.name}`);
      } catch (error) {
        ++failures;
        console.log(`FAIL ${c.name}: ${error.message}`);
      } finally {
        await b.close();
      }
    }
    // JavaScript off: the <noscript> sentence is laid out (its contents are elements only then).
    const b = await Browser.launch();
    try {
      await b.send('Emulation.setScriptExecutionDisabled', { value: true });
      await b.open(`${base}/index.html`);
      const { root } = await b.send('DOM.getDocument', {});
      const { nodeId } = await b.send('DOM.querySelector', { nodeId: root.nodeId, selector: 'noscript .problem' });
      const box = nodeId ? await b.send('DOM.getBoxModel', { nodeId }).catch(() => null) : null;
      const ok = Boolean(box && box.model.width > 0);
      if (!ok) ++failures;
      console.log(`${ok ? 'ok  ' : 'FAIL'} JavaScript off is said`);
    } finally {
      await b.close();
    }
  } finally {
    fs.rmSync(broken, { recursive: true, force: true });
  }
  process.exit(failures ? 1 : 0);
})().catch((error) => { console.error(error); process.exit(1); });
