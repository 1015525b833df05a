// The database's address in the cloud stack: connections to it pass through to the database emulator,
// which listens on a port of its own, while the gate is open. Closing the gate ends every connection
// through it and refuses new ones at once, so that the stack can save the emulator's documents knowing
// that nothing acknowledged after that moment was left out: a write whose answer reached its client
// came through the gate, and so was applied before the gate closed and the saving began.
//
//   node database_gate.js PORT EMULATOR_PORT STATE_FILE
// SIGUSR1 closes the gate, SIGUSR2 opens it; STATE_FILE says "open" or "closed" once it is so.
'use strict';
const fs = require('fs');
const net = require('net');

const [port, emulatorPort] = process.argv.slice(2, 4).map(Number);
const stateFile = process.argv[4];
const connections = new Set();
let server = null;

function say(state) {
  fs.writeFileSync(stateFile + '.next', state + '\n');
  fs.renameSync(stateFile + '.next', stateFile);
}

function pass(client) {
  const emulator = net.connect(emulatorPort, '127.0.0.1');
  const pair = { client, emulator };
  connections.add(pair);
  const end = () => {
    connections.delete(pair);
    client.destroy();
    emulator.destroy();
  };
  for (const socket of [client, emulator]) {
    socket.setNoDelay(true);
    socket.on('error', end);
    socket.on('close', end);
  }
  client.pipe(emulator);
  emulator.pipe(client);
}

function open() {
  if (server) return say('open');
  server = net.createServer({ pauseOnConnect: false }, pass);
  server.on('error', (error) => {
    console.error(`gate: cannot listen on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
  server.listen(port, '127.0.0.1', () => say('open'));
}

function close() {
  if (server) {
    server.close();  // the listening socket is closed now; nothing new is accepted
    server = null;
  }
  // Whatever a client sent that has not yet been passed on is dropped with its connection.
  for (const { client, emulator } of connections) {
    client.destroy();
    emulator.destroy();
  }
  connections.clear();
  say('closed');
}

process.on('SIGUSR1', close);
process.on('SIGUSR2', open);
process.on('SIGTERM', () => process.exit(0));
// A closed gate has nothing else to wait on: this keeps it waiting for the signal that opens it.
setInterval(() => {}, 2 ** 31 - 1);
open();
