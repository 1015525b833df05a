// Another client of the database, as a member's device or a second desk is: the official Node client
// (installed by `scripts/setup --cloud` into .tools/firestore-client), run with FIRESTORE_EMULATOR_HOST
// set. Reads one command per line, a JSON array, and answers each with one JSON line.
//   ["open", project]        ["set", path, data]      ["get", path]  (the data, or null)
//   ["writes", n] ["queries", n] ["listens", n]  (latencies in milliseconds, for the benchmarks)
//   ["increments", path, n]  (n transactions adding 1 to the field n; answers how many failed)
//   ["watch", collection]    (a listener on the collection, as a second desk's, one at a time; answers
//                             when it has its first snapshot)
//   ["seen", path, n, ms]    (waits up to ms until the listener shows the document with the field n equal
//                             to n; answers when its snapshot came, in milliseconds of the monotonic
//                             clock (std::chrono::steady_clock's), or null)
//   ["shown"]                (what the listener shows: each document's field n by its path)
// In `data`, {"$serverTime": true} stands for the database's own time.
import { createRequire } from 'node:module';
import readline from 'node:readline';

const require = createRequire(process.env.PALVO_NODE_CLIENT_DIR + '/');
const { Firestore, FieldValue, Timestamp, setLogFunction } = require('@google-cloud/firestore');
// PALVO_NODE_CLIENT_LOG=<file>: the client's own log (its Listen stream's messages among them), timed
// ({pid} in the name: the process's id).
if (process.env.PALVO_NODE_CLIENT_LOG) {
  const fs = require('node:fs');
  const log = fs.openSync(process.env.PALVO_NODE_CLIENT_LOG.replace('{pid}', String(process.pid)), 'a');
  setLogFunction((line) => fs.writeSync(log, `${(Number(process.hrtime.bigint()) / 1e6).toFixed(1)} ${line}\n`));
}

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

// The listener of ["watch"]: what it shows, when each (path, n) was first shown, and who waits for one.
const watched = { shown: new Map(), firstSeen: new Map(), waiting: [] };
const monotonicMs = () => Number(process.hrtime.bigint()) / 1e6;

// Answers once the listener has its first snapshot.
function watch(collection) {
  let first;
  const started = new Promise((resolve) => { first = resolve; });
  watched.unsubscribe = db.collection(collection).onSnapshot((snap) => {
    first(true);
    const at = monotonicMs();
    watched.shown = new Map(snap.docs.map((d) => [d.ref.path, d.get('n') ?? null]));
    for (const [path, n] of watched.shown) {
      const key = `${path}\t${n}`;
      if (!watched.firstSeen.has(key)) watched.firstSeen.set(key, at);
    }
    watched.waiting = watched.waiting.filter((w) => !w.check());
  }, (error) => {
    // The client retries every transient failure itself; an error here ends the listener.
    watched.error = String(error?.message ?? error);
    for (const w of watched.waiting) w.fail(watched.error);
    watched.waiting = [];
    first({ error: watched.error });
  });
  return started;
}

function seen(path, n, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      watched.waiting = watched.waiting.filter((other) => other !== w);
      resolve(null);
    }, ms);
    const w = {
      check: () => {
        const at = watched.firstSeen.get(`${path}\t${n}`);
        if (at === undefined) return false;
        clearTimeout(timer);
        resolve(at);
        return true;
      },
      fail: (error) => {
        clearTimeout(timer);
        reject(new Error(error));
      },
    };
    if (watched.error) return w.fail(watched.error);
    if (!w.check()) watched.waiting.push(w);
  });
}

const commands = {
  open: async (project) => { db = new Firestore({ projectId: project }); return true; },
  set: async (path, data) => { await db.doc(path).set(fromJson(data)); return true; },
  get: async (path) => { const snap = await db.doc(path).get(); return snap.exists ? toJson(snap.data()) : null; },
  writes, queries, listens, increments, watch, seen,
  shown: async () => Object.fromEntries(watched.shown),
};
const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const [command, ...args] = JSON.parse(line);
  if (command === 'quit') {
    watched.unsubscribe?.();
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
