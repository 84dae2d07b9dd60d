// A small VAST ad server for the browser tests, on 127.0.0.1 and a port the system picks: the tag
// set's documents of tests/data/vast with their addresses pointed at itself, the same two-second
// clips and pictures the C++ tests' server makes with Debian's ffmpeg, and every tracker's hit recorded in the
// order it came. It answers across origins, as an ad server for web players must.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');

const DOCS = path.join(__dirname, '..', 'data', 'vast');

// Made once per machine, in the folder the C++ tests' server keeps them in.
function media() {
  const dir = path.join(os.tmpdir(), 'streamer-career-vast-media-1');
  fs.mkdirSync(dir, {recursive: true});
  const source = ['-f', 'lavfi', '-i', 'testsrc=size=320x180:rate=10:duration=2', '-f', 'lavfi', '-i',
                  'sine=frequency=440:duration=2'];
  const files = {'ad.mp4': [...source, '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest'],
                 'ad.webm': [...source, '-c:v', 'libvpx', '-deadline', 'realtime', '-c:a', 'libvorbis', '-shortest']};
  const picture = ['-f', 'lavfi', '-i', 'testsrc=size=300x250:rate=1:duration=1', '-frames:v', '1'];
  for (const name of ['png', 'jpg', 'gif']) files[`still.${name}`] = picture;
  for (const [name, recipe] of Object.entries(files)) {
    const file = path.join(dir, name);
    if (fs.existsSync(file)) continue;
    const part = path.join(dir, `${process.pid}-${name}`);
    execFileSync('ffmpeg', ['-v', 'error', '-y', ...recipe, part]);
    fs.renameSync(part, file);
  }
  return dir;
}

async function startAdServer() {
  const clips = media();
  const requests = [];
  const server = http.createServer((req, res) => {
    requests.push(req.url);
    const at = req.url.split('?')[0];
    const send = (status, type, body) => {
      res.writeHead(status, {'Content-Type': type, 'Access-Control-Allow-Origin': '*', 'Cache-Control': 'no-store'});
      res.end(body);
    };
    if (at.startsWith('/track/')) return send(204, 'text/plain', '');
    if (at.startsWith('/vast/') && !at.includes('..')) {
      const file = path.join(DOCS, at.slice(6));
      if (!fs.existsSync(file)) return send(404, 'text/plain', '');
      return send(200, 'application/xml', fs.readFileSync(file, 'utf8').split('http://ads.invalid').join(server.url));
    }
    const clip = /^\/media\/ad[^/]*\.(mp4|webm)$/.exec(at);
    if (clip) return send(200, `video/${clip[1]}`, fs.readFileSync(path.join(clips, `ad.${clip[1]}`)));
    if (at === '/media/broken.mp4') return send(200, 'video/mp4', 'this is not a video');
    const still = /^\/media\/(?!missing)[^/]*\.(png|jpg|gif)$/.exec(at);
    if (still) return send(200, `image/${still[1] === 'jpg' ? 'jpeg' : still[1]}`, fs.readFileSync(path.join(clips, `still.${still[1]}`)));
    send(404, 'text/plain', '');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.url = `http://127.0.0.1:${server.address().port}`;
  server.requests = requests;
  // The trackers' hits, without "/track/" and their query.
  server.hits = () => requests.filter((r) => r.startsWith('/track/')).map((r) => r.slice(7).split('?')[0]);
  return server;
}

module.exports = {startAdServer};
