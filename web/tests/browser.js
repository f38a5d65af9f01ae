// Drives Debian's Chromium headless over the DevTools pipe (--remote-debugging-pipe), and
// serves the built page from a local HTTP server: no npm packages, nothing downloaded.
// A test exits with status 77 (ctest's skip) when Chromium or the built page is missing.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const skipStatus = 77;

function skip(reason) {
  console.log(`SKIP: ${reason}`);
  process.exit(skipStatus);
}

function findChromium() {
  for (const candidate of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (candidate && fs.existsSync(candidate)) return candidate;
  return null;
}

// The built site's directory, or a skip when it or Chromium is missing.
function requireSetup(site) {
  if (!site || !fs.existsSync(path.join(site, 'orvane.wasm')))
    skip(`no web build at ${site} (the wasm32-wasi toolchain is missing: run scripts/deps-web.sh)`);
  if (!findChromium()) skip('chromium is not installed (scripts/deps-web.sh installs it)');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };

// Serves `roots` (URL prefix -> directory) on 127.0.0.1; resolves to the base URL. While
// `online()` is false every request fails as an unreachable server's would.
function serve(roots, { online = () => true } = {}) {
  const server = http.createServer((request, response) => {
    if (!online()) {
      request.socket.destroy();
      return;
    }
    const url = new URL(request.url, 'http://localhost');
    for (const [prefix, dir] of Object.entries(roots)) {
      if (!url.pathname.startsWith(prefix)) continue;
      const rest = url.pathname.slice(prefix.length);
      const file = path.join(dir, path.normalize(rest.endsWith('/') || !rest ? `${rest}index.html` : rest));
      if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) break;
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(fs.readFileSync(file));
      return;
    }
    response.writeHead(404);
    response.end();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.unref();
    resolve(`http://127.0.0.1:${server.address().port}`);
  }));
}

class Browser {
  // A fresh profile, headless, software rendering only.
  static async launch() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-chromium-'));
    const args = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--no-first-run',
                  '--hide-scrollbars', '--mute-audio', `--user-data-dir=${profile}`,
                  '--remote-debugging-pipe', 'about:blank'];
    const child = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (d) => { stderr += d; });
    const browser = new Browser(child, profile);
    child.on('exit', (code) => {
      for (const { reject } of browser.pending.values())
        reject(new Error(`chromium exited (${code}): ${stderr.slice(-2000)}`));
    });
    const { targetInfos } = await browser.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
    browser.session = sessionId;
    await browser.send('Page.enable', {}, sessionId);
    await browser.send('Runtime.enable', {}, sessionId);
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = '';
    child.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(`${message.error.message} ${message.error.data || ''}`));
          else resolve(message.result);
        } else if (message.method) {
          for (const listener of this.listeners) listener(message);
        }
      }
    });
  }

  send(method, params = {}, sessionId = this.session) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  // The viewport in CSS pixels at `scale` device pixels each.
  async setViewport(width, height, scale) {
    await this.send('Emulation.setDeviceMetricsOverride',
                    { width, height, deviceScaleFactor: scale, mobile: false });
  }

  async open(url) {
    const loaded = new Promise((resolve) => this.listeners.push((m) => {
      if (m.method === 'Page.loadEventFired') resolve();
    }));
    await this.send('Page.navigate', { url });
    await loaded;
    this.listeners = [];
  }

  // The value of an expression (awaited when a promise); a thrown error rejects.
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails)
      throw new Error(`page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  }

  async waitFor(expression, seconds = 60) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
      if (await this.evaluate(expression)) return;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`timed out waiting for ${expression}`);
  }

  async screenshotBase64() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return data;
  }

  async close() {
    const exited = new Promise((resolve) => {
      if (this.child.exitCode !== null) resolve();
      else this.child.on('exit', resolve);
    });
    this.send('Browser.close', {}, null).catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 });
  }
}

// Runs the native command; its stdout as text.
function orvane(binary, args) {
  return execFileSync(binary, args, { encoding: 'utf8', maxBuffer: 1 << 30 });
}

// Page script (an async function body's statements) that defines decode(url): a PNG's size
// and RGBA bytes, as the page's canvas reads them.
const decodeInPage = `const decode = async (url) => {
      const bitmap = await createImageBitmap(await (await fetch(url)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height,
               data: ctx.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };`;

module.exports = { Browser, decodeInPage, serve, requireSetup, skip, orvane, findChromium };
