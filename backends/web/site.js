#!/usr/bin/env node
// The page as a host serves it, made after every link of the browser build:
//  - the program's script, WebAssembly and packed assets, and the page's worker, copied under
//    names that carry their content's hash (a year's caching can never serve a stale one),
//  - the page (index.html) naming those copies, the manifest and its icons,
//  - the service worker (sw.js) that keeps exactly this build for playing offline, under a
//    version taken from the content of every file it keeps,
//  - a brotli and a gzip copy of every file that compresses, for hosts that serve them as they are.
//   node backends/web/site.js SOURCE_DIR BUILD_DIR
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [src, out] = process.argv.slice(2).map((p) => path.resolve(p));
if (!src || !out) {
  console.error('usage: site.js SOURCE_DIR BUILD_DIR');
  process.exit(2);
}
const hash = (data) => crypto.createHash('sha256').update(data).digest('hex').slice(0, 10);
const read = (f) => fs.readFileSync(f);
const write = (name, data) => fs.writeFileSync(path.join(out, name), data);

// Last build's hashed copies go, so the folder holds one build.
for (const f of fs.readdirSync(out)) {
  if (/^(streamer-career|tcf|page_worker)\.[0-9a-f]{10}\.(js|wasm|data)(\.br|\.gz)?$/.test(f)) fs.unlinkSync(path.join(out, f));
}

// The runtime's file system is set up in a task of its own right after the game's script has
// run, not in the task that runs it (the longest part of it, a long moment on a slow phone), and
// the packed assets are unpacked into it in a task of their own, not in the one that makes the
// game of its WebAssembly; the game's start waits for both as it waits for its files. The build
// stops if the script has changed its shape.
const fileSystemLater = (js) => {
  const later = (text, call, dependency) => {
    if (text.split(call).length !== 2 || text.indexOf('var runDependencies') > text.indexOf(call))
      throw new Error(`streamer-career.js: ${call} is not where the page expects it`);
    return text.replace(call, `addRunDependency("${dependency}");setTimeout(function(){${call}removeRunDependency("${dependency}")},0);`);
  };
  js = later(js, 'FS.staticInit();', 'sc-fs');
  const unpack = 'Module["preRun"].push(runWithFS)';
  if (js.split(unpack).length !== 2) throw new Error(`streamer-career.js: ${unpack} is not where the page expects it`);
  return js.replace(unpack, 'Module["preRun"].push(function(){addRunDependency("sc-assets");' +
                    'setTimeout(function(){runWithFS();removeRunDependency("sc-assets")},0)})');
};

const hashed = {};
for (const ext of ['js', 'wasm', 'data']) {
  const name = `streamer-career.${ext}`;
  let data = read(path.join(out, name));
  if (ext === 'js') data = Buffer.from(fileSystemLater(data.toString()));
  hashed[name] = `streamer-career.${hash(data)}.${ext}`;
  write(hashed[name], data);
}
{  // the page's worker (page_worker.js), beside it under its plain name for tools
  const data = read(path.join(src, 'page_worker.js'));
  hashed['page_worker.js'] = `page_worker.${hash(data)}.js`;
  write(hashed['page_worker.js'], data);
  write('page_worker.js', data);
}
{  // the consent signal's script (tcf/bundle.js)
  const data = read(path.join(out, 'tcf.js'));
  hashed['tcf.js'] = `tcf.${hash(data)}.js`;
  write(hashed['tcf.js'], data);
}

const icons = fs.readdirSync(path.join(src, 'icons')).filter((f) => f.endsWith('.png')).sort();
fs.mkdirSync(path.join(out, 'icons'), {recursive: true});
for (const f of icons) fs.copyFileSync(path.join(src, 'icons', f), path.join(out, 'icons', f));
const manifest = read(path.join(src, 'manifest.webmanifest'));
write('manifest.webmanifest', manifest);

// The build's version: every file the worker keeps, by content. The page carries it too, so the
// game can tell that the build it runs is not the one it ran last time.
const kept = [...Object.values(hashed), 'manifest.webmanifest', ...icons.map((f) => 'icons/' + f)];
const version = hash(Buffer.concat([read(path.join(src, 'index.html')), manifest,
                                    ...kept.map((f) => read(path.join(out, f)))]));
// The page's own texts (its loading screen), from the game's locale table, in every language.
const texts = {};
{
  const rows = read(path.join(src, '..', '..', 'assets', 'templates', 'Menu.csv')).toString().split(/\r?\n/);
  const cells = (line) => {  // one CSV row: commas, and quoted cells with "" for a quote
    const out = [];
    let cur = '', quoted = false;
    for (let i = 0; i < line.length; i++) {
      const c = line[i];
      if (quoted) {
        if (c === '"' && line[i + 1] === '"') { cur += '"'; i++; }
        else if (c === '"') quoted = false;
        else cur += c;
      } else if (c === '"') quoted = true;
      else if (c === ',') { out.push(cur); cur = ''; }
      else cur += c;
    }
    out.push(cur);
    return out;
  };
  const head = cells(rows[0]);
  for (const row of rows.slice(1).map(cells)) {
    if (!row[0].startsWith('page.')) continue;
    for (let i = 1; i < head.length; i++) (texts[head[i]] = texts[head[i]] || {})[row[0].slice(5)] = row[i];
  }
  for (const key of ['code', 'loading', 'failed'])
    for (const lang of head.slice(1))
      if (!texts[lang][key]) throw new Error(`Menu.csv: page.${key} has no ${lang} text`);
}
const fills = {
  '%BUILD%': version, '%JS%': hashed['streamer-career.js'], '%WASM%': hashed['streamer-career.wasm'],
  '%DATA%': hashed['streamer-career.data'], '%TCF%': hashed['tcf.js'], '%WORKER%': hashed['page_worker.js'],
  '%FILES%': JSON.stringify(['./', ...kept]),
  '%TEXTS%': JSON.stringify(texts).replace(/</g, '\\u003c'),
};
const fill = (text) => text.replace(/%[A-Z]+%/g, (k) => (k in fills ? fills[k] : k));
write('index.html', fill(read(path.join(src, 'index.html')).toString()));
write('sw.js', fill(read(path.join(src, 'sw.js')).toString()));

// Compressed copies of everything that compresses (pictures are compressed already).
for (const f of ['index.html', 'sw.js', 'manifest.webmanifest', ...Object.values(hashed)]) {
  const data = read(path.join(out, f));
  write(f + '.gz', zlib.gzipSync(data, {level: 9}));
  write(f + '.br', zlib.brotliCompressSync(data, {
    params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length},
  }));
}
console.log(`The page's build ${version}: ${Object.values(hashed).join(', ')}`);
