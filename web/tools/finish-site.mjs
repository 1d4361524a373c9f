// Finishes the browser build's folder after the game is linked and its data packed: the build's
// version and sizes for the page, the service worker's file list, and brotli and gzip copies
// that a server hands out as they are (web/serve.mjs does).
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync, existsSync, unlinkSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';

const site = process.argv[2];
if (!site) {
  console.error('usage: finish-site.mjs <site folder>');
  process.exit(2);
}

// Everything the game needs to start and play; the service worker stores exactly these.
const files = [
  'index.html', 'tideway-page.js', 'tideway-page.css', 'build-info.js', 'manifest.webmanifest',
  'icon.svg', 'icon-192.png', 'icon-512.png',
  'game-data.js', 'game.data', 'tideway.js', 'tideway.wasm', 'voice-data.js', 'voice.data',
];
const built = files.filter((f) => f !== 'build-info.js');
for (const f of built) {
  if (!existsSync(join(site, f))) {
    console.error(`finish-site: ${join(site, f)} is missing`);
    process.exit(1);
  }
}

const hash = createHash('sha256');
const sizes = {};
for (const f of built) {
  const bytes = readFileSync(join(site, f));
  sizes[f] = bytes.length;
  hash.update(f).update(bytes);
}
const version = hash.digest('hex').slice(0, 16);
writeFileSync(join(site, 'build-info.js'),
  `// Written by the build: which build this is and how big its downloads are.\n` +
  `window.TIDEWAY_BUILD = ${JSON.stringify({ version, sizes })};\n`);

const worker = readFileSync(join(site, 'sw.js'), 'utf8')
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace('@FILES@', JSON.stringify(['./', ...files]));
writeFileSync(join(site, 'sw.js'), worker);

// Compressed copies only where they save something; a copy left from an earlier build goes.
const compressed = {};
for (const f of [...files, 'sw.js']) {
  const raw = readFileSync(join(site, f));
  const quality = raw.length > 4e6 ? 9 : 11;
  const variants = {
    br: brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: quality, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length } }),
    gz: gzipSync(raw, { level: 9 }),
  };
  for (const [ext, bytes] of Object.entries(variants)) {
    const out = join(site, `${f}.${ext}`);
    if (bytes.length < raw.length * 0.95) {
      writeFileSync(out, bytes);
      compressed[`${f}.${ext}`] = bytes.length;
    } else if (existsSync(out)) {
      unlinkSync(out);
    }
  }
}

const total = (list) => list.reduce((sum, f) => sum + (compressed[`${f}.br`] ?? sizes[f] ?? 0), 0);
const first = files.filter((f) => !f.startsWith('voice'));
console.log(`site ${version}: wasm ${sizes['tideway.wasm']} bytes (${compressed['tideway.wasm.br'] ?? '-'} brotli); ` +
  `first download ${total(first)} bytes brotli, voices ${total(['voice-data.js', 'voice.data'])}`);
