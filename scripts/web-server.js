#!/usr/bin/env node
// Serves the browser build (build/web/) on 127.0.0.1 only, as a host should serve it to a phone:
// the brotli or gzip copy the build wrote when the browser takes it (with its Content-Encoding),
// WebAssembly as application/wasm, files whose names carry their content's hash cached for a
// year as immutable, and the page, the manifest and the service worker always asked again
// (no-cache), so a new build is seen at the next start. Nothing above the build's folder.
// The serving itself is sirv's (scripts/serve/, pinned in its lock file).
//   node scripts/web-server.js [--root DIR] [--port N]
'use strict';
const http = require('http');
const path = require('path');
const sirv = require('./serve/node_modules/sirv');

// streamer-career.0123456789.wasm and the like: the build names them by their content.
const HASHED = /\.[0-9a-f]{10}\.[a-z]+$/;
const YEAR = 'public, max-age=31536000, immutable';

// The headers every answer of ours carries, beside the ones sirv gives the file.
function headersFor(pathname) {
  const h = {'X-Content-Type-Options': 'nosniff'};
  h['Cache-Control'] = HASHED.test(pathname) ? YEAR : 'no-cache';
  if (pathname.endsWith('.data')) h['Content-Type'] = 'application/octet-stream';
  if (pathname.endsWith('.webmanifest')) h['Content-Type'] = 'application/manifest+json';
  // The worker may control the whole site from where it lies.
  if (pathname.endsWith('/sw.js')) h['Service-Worker-Allowed'] = '/';
  return h;
}

function start(root, port) {
  root = path.resolve(root);
  // dev: each request looks at the folder as it is now, so a build made while serving is served.
  const serve = sirv(root, {
    dev: true, etag: true, brotli: true, gzip: true, extensions: [],
    setHeaders: (res, pathname) => {
      for (const [k, v] of Object.entries(headersFor(pathname))) res.setHeader(k, v);
    },
  });
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      res.writeHead(400).end('bad address');
      return;
    }
    // Nothing outside the build's folder, not even a sibling folder whose name starts alike.
    const file = path.resolve(root, '.' + rel);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(404).end('not found');
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    if (rel.endsWith('/')) req.url = rel + 'index.html' + (req.url.includes('?') ? req.url.slice(req.url.indexOf('?')) : '');
    serve(req, res, () => res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found'));
  });
  server.root = root;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {start, headersFor};

if (require.main === module) {
  const args = process.argv.slice(2);
  let root = path.join(__dirname, '..', 'build', 'web'), port = 8080;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--root') root = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else { console.error(`unknown option ${args[i]}`); process.exit(2); }
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) { console.error('--port takes 0 to 65535'); process.exit(2); }
  start(root, port).then((s) => {
    console.log(`Streamer Career in a browser: http://127.0.0.1:${s.address().port}/  (Ctrl+C stops)`);
  }, (e) => { console.error(`cannot serve on 127.0.0.1:${port}: ${e.message}`); process.exit(1); });
}
