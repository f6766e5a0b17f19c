// Runs one DOSBox-X session headless and hands back the files it left.
//
// Standard input: one JSON job
//   {"conf": dosbox.conf text, "files": {NAME: base64}, "done": NAME,
//    "typed": [key codes], "type_every_ms": N, "timeout_ms": N}
// `typed` keys are pressed one after another, one every type_every_ms,
// over and over until the session is done: a program waiting for a key
// gets one whenever it waits.
// Standard output: one JSON line
//   {"ok": true, "files": {NAME: base64}}            the session wrote `done`
//   {"ok": false, "crashed": bool, "error": text}    it did not
// A session whose WebAssembly core died says crashed: true, so the caller
// can run it again; a timeout says crashed: false.
"use strict";

const path = require("path");

const DIST = path.join(__dirname, "node_modules", "emulators", "dist");
const POLL_MS = 100;

function readStdin() {
    return new Promise((resolve, reject) => {
        const chunks = [];
        process.stdin.on("data", (c) => chunks.push(c));
        process.stdin.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
        process.stdin.on("error", reject);
    });
}

function answer(result) {
    process.stdout.write(JSON.stringify(result) + "\n", () => process.exit(0));
}

// The folder's files by the names DOS gave them (the emulator's own .jsdos
// folder left out).
function fileNames(node, prefix, names) {
    for (const child of node.nodes || []) {
        const name = prefix + child.name;
        if (child.nodes) {
            if (child.name !== ".jsdos") fileNames(child, name + "/", names);
        } else {
            names.push(name);
        }
    }
    return names;
}

async function main() {
    const job = JSON.parse(await readStdin());
    let crashed = null;
    const died = (e) => {
        if (crashed === null) crashed = String((e && e.stack) || e);
    };
    process.on("uncaughtException", died);
    process.on("unhandledRejection", died);

    // The bundle sets a global rather than exporting.
    require(path.join(DIST, "emulators.js"));
    const emulators = globalThis.emulators;
    emulators.pathPrefix = DIST + "/";
    const init = [job.conf];
    for (const [name, data] of Object.entries(job.files)) {
        init.push({ path: name, contents: new Uint8Array(Buffer.from(data, "base64")) });
    }
    const ci = await emulators.dosboxXNode(init);

    const typed = job.typed || [];
    const typeEvery = job.type_every_ms || 500;
    let nextKey = 0;
    let nextTypeAt = Date.now() + typeEvery;
    const deadline = Date.now() + (job.timeout_ms || 60000);
    for (;;) {
        if (crashed !== null) return answer({ ok: false, crashed: true, error: crashed });
        const names = fileNames(await ci.fsTree(), "", []);
        if (names.some((n) => n.toUpperCase() === job.done.toUpperCase())) {
            const files = {};
            for (const name of names) files[name.toUpperCase()] = Buffer.from(await ci.fsReadFile(name)).toString("base64");
            if (crashed !== null) return answer({ ok: false, crashed: true, error: crashed });
            return answer({ ok: true, files });
        }
        if (typed.length && Date.now() >= nextTypeAt) {
            ci.simulateKeyPress(typed[nextKey++ % typed.length]);
            nextTypeAt = Date.now() + typeEvery;
        }
        if (Date.now() > deadline) return answer({ ok: false, crashed: false, error: "timed out waiting for " + job.done });
        await new Promise((r) => setTimeout(r, POLL_MS));
    }
}

main().catch((e) => answer({ ok: false, crashed: true, error: String((e && e.stack) || e) }));
