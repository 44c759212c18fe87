'use strict';
// The game's own server (scripts/web_server.py: the build's gzip copies, the page folder and
// nothing else) for a bench run, on a free port of its own.
const path = require('node:path');
const { spawn } = require('node:child_process');

const Root = path.join(__dirname, '..');

// Resolves once the server listens: its port, and how to stop it.
async function startPageServer(folder) {
  const server = spawn('python3', [path.join(Root, 'scripts', 'web_server.py'), '--port', '0', '--directory', folder], {
    env: { ...process.env, VELKARO_WEB_QUIET: '1' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const port = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = String(d).match(/:(\d+)\//);
      if (m) resolve(Number(m[1]));
    });
    server.on('exit', () => reject(new Error('scripts/web_server.py did not start')));
  });
  return { port, stop: () => server.kill() };
}

module.exports = { startPageServer };
