// Another client of the database, as a member's device or a second desk is: the official Node client
// (installed by `scripts/setup --cloud` into .tools/firestore-client), run with FIRESTORE_EMULATOR_HOST
// set. Reads one command per line, a JSON array, and answers each with one JSON line.
//   ["open", project]        ["set", path, data]      ["get", path]  (the data, or null)
//   ["writes", n] ["queries", n] ["listens", n]  (latencies in milliseconds, for the benchmarks)
//   ["increments", path, n]  (n transactions adding 1 to the field n; answers how many failed)
// In `data`, {"$serverTime": true} stands for the database's own time.
import { createRequire } from 'node:module';
import readline from 'node:readline';

const require = createRequire(process.env.PALVO_NODE_CLIENT_DIR + '/');
const { Firestore, FieldValue, Timestamp } = require('@google-cloud/firestore');

let db;
const ms = (start) => Number(process.hrtime.bigint() - start) / 1e6;

function fromJson(value) {
  if (Array.isArray(value)) return value.map(fromJson);
  if (value && typeof value === 'object') {
    if (value.$serverTime) return FieldValue.serverTimestamp();
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, fromJson(v)]));
  }
  return value;
}
function toJson(value) {
  if (value instanceof Timestamp) return { $time: value.toDate().toISOString() };
  if (Array.isArray(value)) return value.map(toJson);
  if (value && typeof value === 'object') return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, toJson(v)]));
  return value;
}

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

// `n` read-modify-write transactions on one counter; answers how many failed.
async function increments(path, n) {
  const doc = db.doc(path);
  let failed = 0;
  for (let i = 0; i < n; ++i) {
    try {
      await db.runTransaction(async (t) => {
        const snap = await t.get(doc);
        t.set(doc, { n: (snap.exists ? snap.get('n') ?? 0 : 0) + 1 });
      });
    } catch {
      ++failed;
    }
  }
  return failed;
}

const commands = {
  open: async (project) => { db = new Firestore({ projectId: project }); return true; },
  set: async (path, data) => { await db.doc(path).set(fromJson(data)); return true; },
  get: async (path) => { const snap = await db.doc(path).get(); return snap.exists ? toJson(snap.data()) : null; },
  writes, queries, listens, increments,
};
const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const [command, ...args] = JSON.parse(line);
  if (command === 'quit') {
    await db?.terminate();
    process.exit(0);
  }
  let answer;
  try {
    answer = await commands[command](...args);
  } catch (error) {
    answer = { error: String(error?.message ?? error) };
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
}
