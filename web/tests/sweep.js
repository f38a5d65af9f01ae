// Compares the wasm engine's trace with `orvane trace` over many seeds and configurations,
// in node (the same module the page loads; WebAssembly arithmetic is the same in every
// engine). Prints a table; exits 1 on any difference.
// Usage: node web/tests/sweep.js ORVANE SITE_DIR [SEEDS]
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const [binary, site, seedCountText = '120'] = process.argv.slice(2);
const seedCount = Number(seedCountText);
const stubs = { fd_close: () => 52, fd_seek: () => 52, fd_write: () => 52 };
const module_ = new WebAssembly.Module(fs.readFileSync(path.join(site, 'orvane.wasm')));

function wasmTrace(c, seed) {
  const x = new WebAssembly.Instance(module_, { wasi_snapshot_preview1: stubs }).exports;
  x._initialize();
  const [w, h] = c.size.split('x').map(Number);
  if (!x.orvane_create(w, h, c.scale, BigInt(seed), 1)) return 'refused';
  for (let k = 0; k / c.fps < c.seconds; ++k) x.orvane_tick(c.start + k / c.fps);
  const bytes = new Uint8Array(x.memory.buffer, x.orvane_trace_text(), x.orvane_trace_length());
  return new TextDecoder().decode(bytes);
}

function nativeTrace(c, seed) {
  return execFileSync(binary, ['trace', '--size', c.size, '--scale', String(c.scale), '--seed', seed,
                               '--seconds', String(c.seconds), '--fps', String(c.fps),
                               '--start', String(c.start)], { encoding: 'utf8', maxBuffer: 1 << 30 });
}

// Seeds: 0..n-1 for the main sweep; a few spread over 64 bits for the others.
const spread = ['1', '0xffffffffffffffff', '0x8000000000000000', '0x9e3779b97f4a7c15', '31337'];
const configurations = [
  { size: '1920x1080', scale: 2, fps: 15, start: 100, seconds: 120,
    seeds: Array.from({ length: seedCount }, (_, i) => String(i)) },
  { size: '1280x720', scale: 1, fps: 60, start: 0, seconds: 60, seeds: spread },
  { size: '3840x2160', scale: 1, fps: 15, start: 100, seconds: 60, seeds: spread },
  { size: '390x844', scale: 3, fps: 30, start: 7.25, seconds: 90, seeds: spread },
  { size: '1440x900', scale: 1.5, fps: 24, start: 1e6, seconds: 60, seeds: spread },
  { size: '2048x1536', scale: 0.75, fps: 15, start: -30, seconds: 60, seeds: spread },
];

let failures = 0;
console.log('| size | scale | fps | start | seconds | seeds | identical | trace lines | trace bytes |');
console.log('|---|---|---|---|---|---|---|---|---|');
for (const c of configurations) {
  let same = 0, lines = 0, bytes = 0;
  for (const seed of c.seeds) {
    const native = nativeTrace(c, seed), web = wasmTrace(c, seed);
    if (native === web) ++same;
    else console.error(`differs: ${JSON.stringify(c.size)} scale ${c.scale} seed ${seed}`);
    lines += native.split('\n').length - 1, bytes += native.length;
  }
  failures += c.seeds.length - same;
  console.log(`| ${c.size} | ${c.scale} | ${c.fps} | ${c.start} | ${c.seconds} | ${c.seeds.length} | ` +
              `${same}/${c.seeds.length} | ${lines} | ${bytes} |`);
}
process.exit(failures ? 1 : 0);
