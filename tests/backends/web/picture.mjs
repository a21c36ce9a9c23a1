// Checks a screenshot's layout without exact pixels, like tests/e2e/PngProbe: a region's mean
// colour near (or not near) a colour, a region's brightness spread. Regions are fractions of the
// picture from its top-left corner. Reads the 8-bit RGB(A) PNGs that the browser writes.
import { inflateSync } from 'node:zlib';

export function readPng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') data.push(body);
    else if (type === 'IEND') break;
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels, px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, px };
}

function pixels(picture, [fx, fy, fw, fh], visit) {
  // A region reaching past the picture's edges reads what lies inside them.
  const x0 = Math.max(0, Math.floor(fx * picture.width)), y0 = Math.max(0, Math.floor(fy * picture.height));
  const x1 = Math.max(x0 + 1, Math.floor((fx + fw) * picture.width));
  const y1 = Math.max(y0 + 1, Math.floor((fy + fh) * picture.height));
  for (let y = y0; y < Math.min(y1, picture.height); ++y)
    for (let x = x0; x < Math.min(x1, picture.width); ++x) {
      const i = (y * picture.width + x) * picture.channels;
      visit(picture.px[i], picture.px[i + 1], picture.px[i + 2]);
    }
}

// The mean colour of a region, as [r, g, b].
export function meanColour(picture, region) {
  const sum = [0, 0, 0];
  let count = 0;
  pixels(picture, region, (r, g, b) => { sum[0] += r; sum[1] += g; sum[2] += b; ++count; });
  return sum.map((s) => s / Math.max(count, 1));
}

// Largest channel difference between a region's mean colour and `hex` (such as 'ff9c1a').
export function colourDistance(picture, region, hex) {
  const want = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
  const mean = meanColour(picture, region);
  return Math.max(...mean.map((m, i) => Math.abs(m - want[i])));
}

// Standard deviation of the brightness in a region: near 0 for a flat fill.
export function spread(picture, region) {
  let sum = 0, sq = 0, count = 0;
  pixels(picture, region, (r, g, b) => {
    const l = 0.3 * r + 0.59 * g + 0.11 * b;
    sum += l; sq += l * l; ++count;
  });
  const mean = sum / Math.max(count, 1);
  return Math.sqrt(Math.max(0, sq / Math.max(count, 1) - mean * mean));
}

// How many pixels of a region lie within `tolerance` of `hex` on every channel.
export function countNear(picture, region, hex, tolerance) {
  const want = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
  let count = 0;
  pixels(picture, region, (r, g, b) => {
    if (Math.abs(r - want[0]) <= tolerance && Math.abs(g - want[1]) <= tolerance && Math.abs(b - want[2]) <= tolerance)
      ++count;
  });
  return count;
}
