// <orvane-show> on another page: a still of a moment matches `orvane still` of it, a live
// show runs at the element's size and follows it, and bad attributes or no room are said
// inside the element.
// Usage: node element_test.js ORVANE SITE_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, decodeInPage, serve, requireSetup, orvane } = require('./browser.js');

const [binary, site] = process.argv.slice(2);
requireSetup(site);

const page = `<!doctype html>
<html><head><meta charset="utf-8"><script type="module" src="/site/orvane-show.js"></script></head>
<body style="margin: 0">
<orvane-show id="still" seed="7" at="5" style="width: 640px; height: 360px"></orvane-show>
<orvane-show id="live" seed="42" style="width: 200px; height: 150px"></orvane-show>
<orvane-show id="bad" seed="nope" style="width: 100px; height: 80px"></orvane-show>
<orvane-show id="none" seed="1" style="width: 0; height: 80px"></orvane-show>
</body></html>`;

const state = (id) => `document.getElementById('${id}').state`;

(async () => {
  const fixtures = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-element-'));
  fs.writeFileSync(path.join(fixtures, 'embed.html'), page);
  orvane(binary, ['still', '--size', '640x360', '--scale', '1', '--seed', '7', '--at', '5',
                  '--out', path.join(fixtures, 'still.png')]);
  const base = await serve({ '/site/': site, '/embed/': fixtures });
  const browser = await Browser.launch();
  const results = [];
  const check = (name, ok, detail = '') => results.push({ name, ok, detail });
  try {
    await browser.setViewport(800, 600, 1);
    await browser.open(`${base}/embed/embed.html`);
    await browser.waitFor(`${state('still')}?.ready && ${state('live')}?.ready && ${state('bad')}?.ready`);
    await browser.waitFor(`${state('none')}?.problem`);

    const match = await browser.evaluate(`(async () => {
      ${decodeInPage}
      const still = await decode('${base}/embed/still.png');
      const canvas = document.getElementById('still').shadowRoot.querySelector('canvas');
      const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      if (canvas.width !== still.width || canvas.height !== still.height) return 0;
      let within = 0;
      for (let i = 0; i < shown.length; i += 4) {
        let d = 0;
        for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(shown[i + c] - still.data[i + c]));
        if (d <= 2) ++within;
      }
      return within / (shown.length / 4);
    })()`);
    check('a still element matches orvane still (96 % within 2 levels: a small frame has more edges)', match >= 0.96,
          `${(100 * match).toFixed(2)} %`);

    const live = await browser.evaluate(state('live'));
    check('a live element runs its seed at its size', live.seed === '42' && live.width === 200 && live.at === undefined,
          JSON.stringify(live));
    await browser.evaluate(`document.getElementById('live').style.width = '300px'`);
    await browser.waitFor(`${state('live')}?.ready && ${state('live')}.width === 300`, 30);
    check('a resized element starts again at its new size', true);

    const bad = await browser.evaluate(`[${state('bad')}.notes[0],
      document.getElementById('bad').shadowRoot.querySelector('.note').hidden]`);
    check('a bad seed attribute is noted in the element', bad[0]?.includes('“nope” is not a seed') && !bad[1],
          JSON.stringify(bad));
    const none = await browser.evaluate(`${state('none')}.problem`);
    check('an element with no room says so', none.includes('too small'), none);
  } finally {
    await browser.close();
    fs.rmSync(fixtures, { recursive: true, force: true });
  }
  for (const r of results) console.log(`${r.ok ? 'ok  ' : 'FAIL'} ${r.name}${r.detail ? `: ${r.detail}` : ''}`);
  process.exit(results.every((r) => r.ok) ? 0 : 1);
})().catch((error) => { console.error(error); process.exit(1); });
