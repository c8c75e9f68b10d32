// The site server as a browser meets it: node tools/web/serve_test.js
// Brotli forms go only to a browser that accepts them, and only while they match their file.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve } = require('./serve');

function get(port, url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: url, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

(async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'unveil-serve-'));
  const code = Buffer.from('(function(){ return "the game"; })();\n'.repeat(200));
  fs.writeFileSync(path.join(root, 'unveil.js'), code);
  fs.writeFileSync(path.join(root, 'unveil.js.br'), zlib.brotliCompressSync(code));
  fs.writeFileSync(path.join(root, 'plain.wasm'), Buffer.from([0, 97, 115, 109]));
  const server = await serve(root, 0);
  const port = server.address().port;
  try {
    const cases = [
      // [what, path, Accept-Encoding, status, Content-Encoding, Content-Type]
      ['a browser that takes brotli', '/unveil.js', 'gzip, deflate, br', 200, 'br', 'text/javascript; charset=utf-8'],
      ['one that names it with a weight', '/unveil.js', 'br;q=0.8, gzip', 200, 'br', 'text/javascript; charset=utf-8'],
      ['one that does not', '/unveil.js', 'gzip, deflate', 200, undefined, 'text/javascript; charset=utf-8'],
      ['one that refuses it', '/unveil.js', 'br;q=0', 200, undefined, 'text/javascript; charset=utf-8'],
      ['a file with no brotli form', '/plain.wasm', 'br', 200, undefined, 'application/wasm'],
      ['the brotli form by its own name', '/unveil.js.br', 'br', 404, undefined, 'text/plain'],
      ['a path out of the site', '/%2e%2e/%2e%2e/etc/passwd', 'br', 404, undefined, 'text/plain'],
    ];
    for (const [what, url, accept, status, encoding, type] of cases) {
      const r = await get(port, url, { 'Accept-Encoding': accept });
      assert.equal(r.status, status, what);
      assert.equal(r.headers['content-encoding'], encoding, what);
      if (type) assert.equal(r.headers['content-type'], type, what);
      if (status !== 200) continue;
      assert.equal(Number(r.headers['content-length']), r.body.length, `${what}: its length`);
      const body = encoding === 'br' ? zlib.brotliDecompressSync(r.body) : r.body;
      assert.deepEqual(body, fs.readFileSync(path.join(root, url)), `${what}: the file's bytes`);
      assert.match(r.headers.vary || '', /Accept-Encoding/, `${what}: caches keep the forms apart`);
    }
    // A file changed after its brotli form was made is sent as it is now.
    const later = new Date(Date.now() + 5000);
    fs.writeFileSync(path.join(root, 'unveil.js'), 'changed();\n');
    fs.utimesSync(path.join(root, 'unveil.js'), later, later);
    const r = await get(port, '/unveil.js', { 'Accept-Encoding': 'br' });
    assert.equal(r.headers['content-encoding'], undefined, 'a stale brotli form is not sent');
    assert.equal(r.body.toString(), 'changed();\n');
    console.log('serve tests: all passed');
  } finally {
    server.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
})().catch((e) => { console.error(`serve tests: FAIL ${e.message}`); process.exit(1); });
