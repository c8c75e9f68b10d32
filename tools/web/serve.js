// Serves a built site on 127.0.0.1 for a browser: node tools/web/serve.js DIR [PORT]
// Prints the address on its first line. PORT 0 (the default for tests) picks a free one.
//
// As a real host would, it sends a file's brotli form (FILE.br, made by tools/web/build.sh) with
// Content-Encoding: br to a browser that accepts it, and the plain file to one that does not.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.ttc': 'font/collection',
  '.ttf': 'font/ttf', '.otf': 'font/otf', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

/// Whether an Accept-Encoding header takes brotli (a q of 0 refuses it).
function acceptsBrotli(header) {
  return String(header || '').split(',').some((part) => {
    const [name, ...params] = part.trim().split(';');
    if (name.trim().toLowerCase() !== 'br') return false;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  });
}

function serve(root, port, host = '127.0.0.1') {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let p;
    try {
      p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end('bad request');
      return;
    }
    if (p.endsWith('/')) p += 'index.html';
    const file = path.join(root, path.normalize(p));
    // Only files under the site's folder.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end('forbidden');
      return;
    }
    fs.stat(file, (err, st) => {
      // A compressed form is sent only as the encoding of its file, never by its own name.
      if (err || !st.isFile() || file.endsWith('.br')) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const send = (body, size, encoding) => {
        const headers = {
          'Content-Type': types[path.extname(file)] || 'application/octet-stream',
          'Content-Length': size,
          'Cache-Control': 'no-cache',
          Vary: 'Accept-Encoding',
        };
        if (encoding) headers['Content-Encoding'] = encoding;
        res.writeHead(200, headers);
        if (req.method === 'HEAD') res.end();
        else fs.createReadStream(body).pipe(res);
      };
      if (!acceptsBrotli(req.headers['accept-encoding'])) {
        send(file, st.size);
        return;
      }
      // The brotli form is used only when it was made from this very file (not older than it).
      fs.stat(file + '.br', (e, br) => {
        if (!e && br.isFile() && br.mtimeMs >= st.mtimeMs) send(file + '.br', br.size, 'br');
        else send(file, st.size);
      });
    });
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

module.exports = { serve, acceptsBrotli };

if (require.main === module) {
  const root = process.argv[2] || 'build-web/site';
  const port = Number(process.argv[3] || 8080);
  serve(root, port).then((s) => {
    console.log(`http://127.0.0.1:${s.address().port}/`);
  });
}
