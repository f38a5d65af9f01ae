// Orvane in the browser: loads the engine (orvane.wasm, no runtime but the three WASI calls
// it imports, stubbed), runs the show, and replays the engine's display lists on a Canvas 2D
// context. The engine decides what changed and how it is drawn (web/engine/display_list.h);
// this file only turns its records into canvas calls.
//
// What the canvas does not do as the native compositor does: antialiasing and arc flattening
// are the browser's, so edges may differ by a level or two.

const Op = {
  end: 0, rect: 1, transform: 2, fillRoundedRect: 3, clipRoundedRect: 4, restore: 5,
  fillPath: 6, image: 7, groupBegin: 8, groupEnd: 9, maskBegin: 10, maskEnd: 11,
};
const PathKind = { move: 0, line: 1, arc: 2, ellipse: 3, close: 4 };
export const ticksPerSecond = 15;  // the native live hosts' rate (host/frame_clock.h)

// --- The engine ------------------------------------------------------------------------------

export class Engine {
  constructor(instance) {
    this.x = instance.exports;
    this.x._initialize();
  }
  get memory() { return this.x.memory.buffer; }

  // A new show; false when the engine refuses the size or scale.
  create(widthPoints, heightPoints, scale, seed, tracing = false) {
    return this.x.orvane_create(widthPoints, heightPoints, scale, BigInt.asUintN(64, BigInt(seed)),
                                tracing ? 1 : 0) === 1;
  }
  get frameWidth() { return this.x.orvane_frame_width(); }
  get frameHeight() { return this.x.orvane_frame_height(); }
  get scale() { return this.x.orvane_scale(); }
  get moving() { return this.x.orvane_moving() === 1; }
  get tilePixels() { return this.x.orvane_tile_pixels(); }
  tick(time) { this.x.orvane_tick(time); }
  step(now) { return this.x.orvane_step(now); }
  draw(time) { this.x.orvane_draw(time); }
  redrawAll() { this.x.orvane_redraw_all(); }
  // A view of the last display list; valid until the next call into the engine.
  list() {
    return new Float32Array(this.memory, this.x.orvane_list(), this.x.orvane_list_length());
  }
  image(id) {
    const width = this.x.orvane_image_width(id), height = this.x.orvane_image_height(id);
    const pixels = new Uint8Array(this.memory, this.x.orvane_image_pixels(id), width * height);
    return { width, height, pixels: pixels.slice() };
  }
  takeTrace() {
    const bytes = new Uint8Array(this.memory, this.x.orvane_trace_text(), this.x.orvane_trace_length());
    const text = new TextDecoder().decode(bytes);
    this.x.orvane_trace_clear();
    return text;
  }
}

// The engine writes nothing; its C library's file calls answer "not supported".
const wasiStubs = { fd_close: () => 52, fd_seek: () => 52, fd_write: () => 52 };

// Why an engine could not load, for the page to say in its own words.
export class EngineLoadError extends Error {
  // kind: 'no-webassembly', 'unreachable', 'missing' (an HTTP error), 'damaged'
  constructor(kind, detail) {
    super(`orvane.wasm: ${kind}${detail ? ` (${detail})` : ''}`);
    this.kind = kind;
    this.detail = detail;
  }
}

const modules = new Map();  // url -> the compiled module's promise, fetched once a page

async function compile(url) {
  if (typeof WebAssembly !== 'object') throw new EngineLoadError('no-webassembly');
  let response;
  try {
    response = await fetch(url);
  } catch (error) {
    throw new EngineLoadError('unreachable', error.message);
  }
  if (!response.ok) throw new EngineLoadError('missing', `${response.status} ${response.statusText}`.trim());
  try {
    return await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    throw new EngineLoadError('damaged', error.message);
  }
}

// A fresh engine (one show each); the module is fetched and compiled once per URL.
export async function loadEngine(url = new URL('orvane.wasm', import.meta.url)) {
  const key = String(url);
  if (!modules.has(key)) modules.set(key, compile(url));
  let module;
  try {
    module = await modules.get(key);
  } catch (error) {
    modules.delete(key);  // a later try may find the file fixed
    throw error;
  }
  try {
    return new Engine(await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasiStubs }));
  } catch (error) {  // another build's module: imports or exports that do not fit
    throw new EngineLoadError('damaged', error.message);
  }
}

// --- The painter -----------------------------------------------------------------------------

function roundedRectPath(ctx, x, y, w, h, radius) {
  ctx.beginPath();
  const r = Math.min(radius, w * 0.5, h * 0.5);
  if (!(r > 0)) {
    ctx.rect(x, y, w, h);
    return;
  }
  const x1 = x + w, y1 = y + h, pi = Math.PI;
  ctx.arc(x1 - r, y + r, r, -pi / 2, 0);
  ctx.arc(x1 - r, y1 - r, r, 0, pi / 2);
  ctx.arc(x + r, y1 - r, r, pi / 2, pi);
  ctx.arc(x + r, y + r, r, pi, 3 * pi / 2);
  ctx.closePath();
}

// An arc of the ellipse centre + (rx cos a, ry sin a), as the native compositor hands it over.
function arcPath(ctx, cx, cy, rx, ry, start, sweep) {
  const end = start + sweep, backwards = sweep < 0;
  if (rx === ry && rx > 0) {
    ctx.arc(cx, cy, rx, start, end, backwards);
  } else if (rx !== 0 && ry !== 0) {
    ctx.save();  // the path is not part of the saved state; only the transform is
    ctx.translate(cx, cy);
    ctx.scale(rx, ry);
    ctx.arc(0, 0, 1, start, end, backwards);
    ctx.restore();
  } else {
    ctx.lineTo(cx + rx * Math.cos(start), cy + ry * Math.sin(start));
    ctx.lineTo(cx + rx * Math.cos(end), cy + ry * Math.sin(end));
  }
}

const rgba = (r, g, b, a) => `rgba(${r},${g},${b},${a})`;

// Why the painter draws whole tiles: Skia, the browser's rasteriser, cuts a path's edges at
// the clip or the canvas's edge before it scan-converts them, and a cut edge is stepped from a
// new start, so its antialiased pixels differ all along it (by tens of levels on a thin arc).
// A damaged rectangle drawn under a clip to itself therefore did not match the full redraw of
// the same moment, and left seams wherever an edge crossed one. So the engine redraws whole
// tiles of a fixed grid, the tiles the damage reaches, each under a clip to its tile: every
// path is cut at the same tile edges in a partial redraw and a full one. Groups and clips
// draw on scratch canvases exactly one tile large, placed on the tile, for the same reason.
// A clip is not set while its content draws (a reveal's clip grows every frame, and content
// cut at its bounds would change all along its edges, where no damage is reported): the
// content draws on a tile of its own, which then goes through the clip.
export class Painter {
  constructor(canvas, engine) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.engine = engine;
    this.tile = engine.tilePixels;
    this.images = new Map();  // id -> canvas of the grey image
    this.tiles = [];          // scratch tile canvases, one per nesting depth
  }
  // A new show: its images are new.
  reset() { this.images.clear(); }

  imageFor(id) {
    let canvas = this.images.get(id);
    if (canvas) return canvas;
    const { width, height, pixels } = this.engine.image(id);
    const rgbaBytes = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < width * height; ++i) {
      const v = pixels[i];
      rgbaBytes[4 * i] = v, rgbaBytes[4 * i + 1] = v, rgbaBytes[4 * i + 2] = v;
      rgbaBytes[4 * i + 3] = 255;
    }
    canvas = document.createElement('canvas');
    canvas.width = width, canvas.height = height;
    canvas.getContext('2d').putImageData(new ImageData(rgbaBytes, width, height), 0, 0);
    this.images.set(id, canvas);
    return canvas;
  }

  // A target on the scratch tile canvas of nesting `depth`, placed on the tile at (ox, oy),
  // cleared over `rect` (device pixels), the part it composites; its records draw in device
  // coordinates less the origin. The canvas shown is the target at depth 0, origin (0, 0).
  open(depth, ox, oy, rect) {
    let canvas = this.tiles[depth];
    if (!canvas) {
      canvas = this.tiles[depth] = document.createElement('canvas');
      canvas.width = canvas.height = this.tile;
    }
    const ctx = canvas.getContext('2d');
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(rect[0] - ox, rect[1] - oy, rect[2], rect[3]);
    return { canvas, ctx, ox, oy, rect };
  }

  // Draws target `t`'s rectangle onto `target` at `alpha`.
  static put(t, target, alpha = 1) {
    const [x, y, w, h] = t.rect, ctx = target.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = alpha;
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(t.canvas, x - t.ox, y - t.oy, w, h, x - target.ox, y - target.oy, w, h);
    ctx.restore();
  }

  // Replays one display list; returns the number of damaged rectangles drawn.
  replay(list) {
    const L = list, stack = [];  // targets in progress, outermost first
    let i = 0, t = null, rects = 0, ox = 0, oy = 0;  // ox, oy: the tile's origin
    for (;;) {
      const op = L[i++];
      const ctx = t?.ctx;
      switch (op) {
        case Op.end:
          if (t) t.ctx.restore();
          return rects;
        case Op.rect: {
          if (t) t.ctx.restore();
          ++rects;
          const rect = [L[i], L[i + 1], L[i + 2], L[i + 3]];
          i += 4;
          t = { canvas: this.canvas, ctx: this.ctx, ox: 0, oy: 0, rect };
          ox = Math.floor(rect[0] / this.tile) * this.tile;
          oy = Math.floor(rect[1] / this.tile) * this.tile;
          this.ctx.save();
          this.ctx.setTransform(1, 0, 0, 1, 0, 0);
          this.ctx.beginPath();
          this.ctx.rect(...rect);
          this.ctx.clip();
          this.ctx.clearRect(...rect);
          break;
        }
        case Op.transform:
          ctx.setTransform(L[i], L[i + 1], L[i + 2], L[i + 3], L[i + 4] - t.ox, L[i + 5] - t.oy);
          i += 6;
          break;
        case Op.fillRoundedRect:
          roundedRectPath(ctx, L[i], L[i + 1], L[i + 2], L[i + 3], L[i + 4]);
          ctx.fillStyle = rgba(L[i + 5], L[i + 6], L[i + 7], L[i + 8]);
          ctx.fill();
          i += 9;
          break;
        case Op.clipRoundedRect: {
          const m = ctx.getTransform();
          stack.push(t);
          t = this.open(stack.length, ox, oy, t.rect);
          t.ctx.setTransform(m);
          t.clip = { matrix: m, shape: [L[i], L[i + 1], L[i + 2], L[i + 3], L[i + 4]] };
          i += 5;
          break;
        }
        case Op.restore: {
          const content = t, target = stack.pop(), tctx = target.ctx;
          content.ctx.restore();
          tctx.save();
          tctx.setTransform(content.clip.matrix);
          roundedRectPath(tctx, ...content.clip.shape);
          tctx.clip();
          Painter.put(content, target);
          tctx.restore();
          // The transform the clip was set under, as restoring a saved clip would leave it.
          tctx.setTransform(content.clip.matrix);
          t = target;
          break;
        }
        case Op.fillPath: {
          ctx.fillStyle = rgba(L[i], L[i + 1], L[i + 2], L[i + 3]);
          const count = L[i + 4];
          i += 5;
          ctx.beginPath();
          for (let k = 0; k < count; ++k) {
            switch (L[i++]) {
              case PathKind.move: ctx.moveTo(L[i], L[i + 1]); i += 2; break;
              case PathKind.line: ctx.lineTo(L[i], L[i + 1]); i += 2; break;
              case PathKind.arc:
                arcPath(ctx, L[i], L[i + 1], L[i + 2], L[i + 3], L[i + 4], L[i + 5]);
                i += 6;
                break;
              case PathKind.ellipse: {
                const [cx, cy, rx, ry] = [L[i], L[i + 1], L[i + 2], L[i + 3]];
                i += 4;
                ctx.moveTo(cx + rx, cy);  // a subpath of its own
                arcPath(ctx, cx, cy, rx, ry, 0, 2 * Math.PI);
                ctx.closePath();
                break;
              }
              case PathKind.close: ctx.closePath(); break;
            }
          }
          ctx.fill('nonzero');
          break;
        }
        case Op.image: {
          const image = this.imageFor(L[i]);
          const [alpha, nearest, x, y, w, h] = [L[i + 1], L[i + 2], L[i + 3], L[i + 4], L[i + 5], L[i + 6]];
          i += 7;
          ctx.save();
          ctx.globalAlpha = alpha;
          ctx.imageSmoothingEnabled = nearest === 0;
          ctx.transform(w / image.width, 0, 0, -h / image.height, x, y + h);  // row 0 on top
          ctx.drawImage(image, 0, 0);
          ctx.restore();
          break;
        }
        case Op.groupBegin:
          stack.push(t);
          t = this.open(stack.length, ox, oy, [L[i], L[i + 1], L[i + 2], L[i + 3]]);
          i += 4;
          break;
        case Op.groupEnd: {
          const group = t;
          t = stack.pop();
          group.ctx.restore();
          Painter.put(group, t, L[i++]);
          break;
        }
        case Op.maskBegin:
          stack.push(t);
          t = this.open(stack.length, ox, oy, t.rect);
          break;
        case Op.maskEnd: {
          const mask = t, content = stack.pop();
          mask.ctx.restore();
          const cctx = content.ctx;
          cctx.save();
          cctx.globalCompositeOperation = 'destination-in';
          Painter.put(mask, content);
          cctx.restore();
          content.ctx.restore();
          t = stack.pop();
          Painter.put(content, t, L[i++]);
          break;
        }
        default:
          throw new Error(`display list: unknown record ${op} at ${i - 1}`);
      }
    }
  }
}
