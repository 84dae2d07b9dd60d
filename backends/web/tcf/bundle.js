// Bundles the page's consent signal (page.js and the framework's libraries it requires, from this
// folder's node_modules, installed from the lock file) into one script for the page, with the
// game's vendor list and consent settings built in. Nothing is downloaded.
//   node backends/web/tcf/bundle.js OUT.js ASSETS_DIR
'use strict';
const fs = require('fs');
const path = require('path');

const [out, assets] = process.argv.slice(2);
if (!out || !assets) {
  console.error('usage: node bundle.js OUT.js ASSETS_DIR');
  process.exit(2);
}
const modules = new Map();  // absolute file -> {id, code, deps: {request: file}}
function add(file) {
  if (modules.has(file)) return modules.get(file).id;
  const entry = {id: modules.size, code: fs.readFileSync(file, 'utf8'), deps: {}};
  modules.set(file, entry);
  for (const m of entry.code.matchAll(/require\(\s*["']([^"']+)["']\s*\)/g)) {
    const request = m[1];
    if (request === 'streamer-career-settings') continue;  // built in below
    entry.deps[request] = add(require.resolve(request, {paths: [path.dirname(file)]}));
  }
  return entry.id;
}
const main = add(path.join(__dirname, 'page.js'));
const data = (name) => JSON.parse(fs.readFileSync(path.join(assets, 'ads', name), 'utf8')
  .split('\n').filter((l) => !/^\s*\/\//.test(l)).join('\n'));
const settings = {vendorList: data('vendor-list.json'), consent: data('network.json').consent || {}};
let text = '// The consent signal of the page (TCF v2.2): built by backends/web/tcf/bundle.js.\n(function () {\n"use strict";\n';
text += `var SETTINGS = ${JSON.stringify(settings)};\nvar defs = [];\n`;
for (const [file, m] of modules) {
  text += `// ${path.relative(__dirname, file)}\ndefs[${m.id}] = [function (module, exports, require) {\n${m.code}\n}, ${JSON.stringify(m.deps)}];\n`;
}
text += `var cache = [];
function load(id) {
  if (cache[id]) return cache[id].exports;
  var module = cache[id] = {exports: {}};
  defs[id][0].call(module.exports, module, module.exports, function (request) {
    if (request === 'streamer-career-settings') return SETTINGS;
    return load(defs[id][1][request]);
  });
  return module.exports;
}
load(${main});
})();
`;
fs.writeFileSync(out, text);
