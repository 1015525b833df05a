// The official Node client's side of cloud_bench: reads one command per line, answers one JSON line
// of latencies in milliseconds. Run by cloud_bench with FIRESTORE_EMULATOR_HOST set.
import { Firestore } from '@google-cloud/firestore';
import readline from 'node:readline';

let db;
const ms = (start) => Number(process.hrtime.bigint() - start) / 1e6;

async function writes(n) {
  const out = [];
  const doc = db.doc('w/node');
  for (let i = 0; i < n; ++i) {
    const start = process.hrtime.bigint();
    await doc.set({ n: i, name: 'Member', email: 'm@example.com' });
    out.push(ms(start));
  }
  return out;
}

async function queries(n) {
  const out = [];
  for (let i = 0; i < n; ++i) {
    const start = process.hrtime.bigint();
    const snap = await db.collection('q').limit(100).get();
    if (snap.size !== 100) throw new Error(`query gave ${snap.size}`);
    out.push(ms(start));
  }
  return out;
}

async function listens(n) {
  const out = [];
  const doc = db.doc('l/node');
  let waiting = null;
  const unsubscribe = doc.onSnapshot((snap) => {
    if (waiting && snap.exists && snap.get('seq') === waiting.seq) waiting.resolve();
  });
  for (let i = 0; i < n; ++i) {
    const seq = Date.now() * 1000 + i;
    const seen = new Promise((resolve) => { waiting = { seq, resolve }; });
    const start = process.hrtime.bigint();
    await doc.set({ seq });
    await seen;
    out.push(ms(start));
  }
  unsubscribe();
  return out;
}

const commands = { writes, queries, listens };
const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const [command, arg] = line.trim().split(' ');
  if (command === 'open') {
    db = new Firestore({ projectId: arg });
    process.stdout.write('{"ok":true}\n');
  } else if (commands[command]) {
    const samples = await commands[command](Number(arg));
    process.stdout.write(JSON.stringify(samples) + '\n');
  } else if (command === 'quit') {
    await db?.terminate();
    process.exit(0);
  }
}
