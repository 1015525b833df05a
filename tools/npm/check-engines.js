// Fails when a lock in tools/npm would install, other than as an optional part, a package whose
// `engines` leave out Debian 12's Node.js: a lock made with an npm on a later Node.js picks such
// versions (README.md beside this file), and the tree then stops on Debian's own Node.js.
//   node check-engines.js SEMVER_FOLDER LOCK...
"use strict";
const fs = require("node:fs");
const semver = require(process.argv[2]);
const kDebianNode = "18.20.4";

let faults = 0;
for (const file of process.argv.slice(3)) {
  const lock = JSON.parse(fs.readFileSync(file, "utf8"));
  for (const [path, entry] of Object.entries(lock.packages)) {
    const range = entry.engines && entry.engines.node;
    if (!range || entry.optional || semver.satisfies(kDebianNode, range)) continue;
    console.log(`${file}: ${path} ${entry.version} needs Node.js ${range}, Debian 12 has ${kDebianNode}`);
    ++faults;
  }
}
process.exit(faults ? 1 : 0);
