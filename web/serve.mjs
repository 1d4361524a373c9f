#!/usr/bin/env node
// Serves the browser build on this machine: node web/serve.mjs [folder] [--port N].
// Hands out the build's brotli or gzip copies where the browser takes them, with the types
// and caching a phone expects. Only files inside the folder are ever read.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const args = process.argv.slice(2);
const portAt = args.indexOf('--port');
const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;
const folderArg = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--port');
const root = resolve(folderArg ?? join(fileURLToPath(new URL('.', import.meta.url)), '..', 'build', 'web', 'site'));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
};

async function fileAt(path) {
  try {
    const s = await stat(path);
    return s.isFile() ? path : null;
  } catch {
    return null;
  }
}

export function startServer(folder = root, listenPort = port) {
  const server = createServer(async (req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const full = normalize(join(folder, path));
    if (full !== folder && !full.startsWith(folder + sep)) {
      res.writeHead(403).end();
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const accepts = String(req.headers['accept-encoding'] ?? '');
    let chosen = null;
    let encoding = null;
    for (const [ext, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (new RegExp(`\\b${name}\\b`).test(accepts) && (chosen = await fileAt(full + ext))) {
        encoding = name;
        break;
      }
    }
    chosen = chosen ?? (await fileAt(full));
    if (!chosen) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const body = await readFile(chosen);
    const headers = {
      'Content-Type': types[extname(full)] ?? 'application/octet-stream',
      'Content-Length': body.length,
      // The service worker keeps the game offline; the server only has to say when it changed.
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
      Vary: 'Accept-Encoding',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolveListen) => server.listen(listenPort, '127.0.0.1', () => resolveListen(server)));
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  startServer().then((server) => {
    console.log(`Tideway on http://localhost:${server.address().port}/ (serving ${root})`);
  });
}
