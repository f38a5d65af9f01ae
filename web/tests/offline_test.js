// The page installs and runs offline: its manifest and icon leave Chromium no installability
// error, it fetches nothing from elsewhere, and once its service worker runs the page starts
// again with the server gone.
// Usage: node offline_test.js ORVANE SITE_DIR
'use strict';
const { Browser, serve, requireSetup } = require('./browser.js');

const [, site] = process.argv.slice(2);
requireSetup(site);

(async () => {
  let online = true;
  const base = await serve({ '/': site }, { online: () => online });
  const browser = await Browser.launch();
  const results = [];
  const check = (name, ok, detail = '') => results.push({ name, ok, detail });
  try {
    const requested = [];
    await browser.send('Network.enable');
    browser.listeners.push((m) => { if (m.method === 'Network.requestWillBeSent') requested.push(m.params.request.url); });
    await browser.setViewport(800, 600, 1);
    await browser.open(`${base}/index.html?seed=1`);
    await browser.waitFor('window.orvaneShow?.ready');
    await browser.waitFor('navigator.serviceWorker.controller !== null', 60);

    const { installabilityErrors } = await browser.send('Page.getInstallabilityErrors');
    check('installable: no installability error', installabilityErrors.length === 0,
          JSON.stringify(installabilityErrors));
    const { errors } = await browser.send('Page.getAppManifest');
    check('the manifest parses', errors.length === 0, JSON.stringify(errors));
    const head = await browser.evaluate(`[document.querySelector('link[rel=icon]')?.href,
      document.querySelector('meta[name=description]')?.content]`);
    const icon = head[0] && await browser.evaluate(`fetch('${head[0]}').then((r) => r.ok)`);
    check('a favicon and a description', Boolean(icon && head[1]?.length > 40), JSON.stringify(head));
    const elsewhere = requested.filter((url) => !url.startsWith(base) && !url.startsWith('data:'));
    check('nothing fetched from elsewhere', elsewhere.length === 0, elsewhere.join(' '));

    online = false;
    await browser.open(`${base}/index.html?seed=2`);
    await browser.waitFor('window.orvaneShow?.ready || window.orvaneShow?.problem', 60);
    const state = await browser.evaluate('window.orvaneShow');
    check('with the server gone, the page runs from its service worker', state.ready && state.seed === '2',
          JSON.stringify(state.problem ?? ''));
  } finally {
    await browser.close();
  }
  for (const r of results) console.log(`${r.ok ? 'ok  ' : 'FAIL'} ${r.name}${r.ok ? '' : `: ${r.detail}`}`);
  process.exit(results.every((r) => r.ok) ? 0 : 1);
})().catch((error) => { console.error(error); process.exit(1); });
