// A folder of files held in memory, for a WASI command the page runs over
// files it was given (the teacher's check, over the hand-ins picked or
// dropped on check.html): the folder is preopened as the current folder
// ("."), read-only, each file at its own name. Nothing is read from or
// written to anywhere else; standard input is empty.
//
// Tutors.wasiFiles(files) gives, for program.js's runProgram (its host's
// `system`), a function of the module's memory that returns the WASI calls
// it adds to the shim's own (which it falls back on for the standard
// descriptors). `files` maps each name to its bytes (a Uint8Array), to
// "folder" (a folder dropped on the page, which opens and cannot be read,
// as on disk), or to the WASI error a read of it meets (a file the browser
// could not read).
"use strict";

(globalThis.Tutors ||= {}).wasiFiles = function wasiFiles(files) {
  // WASI's numbers (wasi/api.h).
  const kAccess = 2;
  const kBadf = 8;
  const kInval = 28;
  const kIsDir = 31;
  const kNoent = 44;
  const kNotDir = 54;
  const kReadOnly = 69;
  const kCharacterDevice = 2;
  const kDirectory = 3;
  const kRegularFile = 4;
  const kCreate = 1;
  const kTruncate = 8;
  const kWrites = 1n << 6n; // fd_write's right
  const kAllRights = (1n << 29n) - 1n;
  const kFolderFd = 3;

  const folder = { kind: "folder" };
  const entries = new Map();
  for (const [name, what] of Object.entries(files)) {
    if (what instanceof Uint8Array) entries.set(name, { kind: "file", bytes: what });
    else if (what === "folder") entries.set(name, folder);
    else entries.set(name, { kind: "error", error: what });
  }
  // The descriptors open: each an entry and, for a file, where it reads.
  const open = new Map([[kFolderFd, { entry: folder, at: 0 }]]);
  let nextFd = kFolderFd + 1;

  // The entry at `path` in the folder, or a WASI error number.
  const lookUp = (path) => {
    const parts = path.split("/").filter((part) => part !== "" && part !== ".");
    if (parts.length === 0) return folder;
    const entry = entries.get(parts[0]);
    if (entry === undefined || parts[0] === "..") return kNoent;
    if (parts.length > 1) return entry.kind === "folder" ? kNoent : kNotDir;
    return entry;
  };

  return (buffer, shim) => {
    const view = () => new DataView(buffer());
    const bytes = () => new Uint8Array(buffer());
    const text = (pointer, size) => new TextDecoder().decode(bytes().slice(pointer, pointer + size));
    const stat = (entry, pointer) => {
      const out = view();
      for (let i = 0; i < 64; i += 8) out.setBigUint64(pointer + i, 0n, true);
      out.setUint8(pointer + 16, entry.kind === "folder" ? kDirectory : kRegularFile);
      out.setBigUint64(pointer + 24, 1n, true);
      out.setBigUint64(pointer + 32, BigInt(entry.kind === "file" ? entry.bytes.length : 0), true);
    };
    // Called from wasm2js's JavaScript form, a 64-bit argument comes as two
    // 32-bit halves, low first; from WebAssembly, as one BigInt.
    const wide = (values) => (values.length === 1 ? BigInt(values[0])
      : BigInt(values[0] >>> 0) | (BigInt(values[1] >>> 0) << 32n));
    return {
      environ_sizes_get(count, size) {
        view().setUint32(count, 0, true);
        view().setUint32(size, 0, true);
        return 0;
      },
      environ_get() {
        return 0;
      },
      fd_prestat_get(fd, pointer) {
        if (fd !== kFolderFd) return kBadf;
        view().setUint8(pointer, 0); // a folder
        view().setUint32(pointer + 4, 1, true); // its name's length: "."
        return 0;
      },
      fd_prestat_dir_name(fd, pointer, size) {
        if (fd !== kFolderFd) return kBadf;
        if (size < 1) return kInval;
        bytes()[pointer] = 0x2e; // "."
        return 0;
      },
      fd_fdstat_get(fd, pointer) {
        const out = view();
        const entry = fd <= 2 ? null : open.get(fd)?.entry;
        if (fd > 2 && entry === undefined) return kBadf;
        out.setUint8(pointer, entry === null ? kCharacterDevice
          : entry.kind === "folder" ? kDirectory : kRegularFile);
        out.setUint16(pointer + 2, 0, true);
        // A standard descriptor with the right to seek, which the C
        // library's isatty() takes for no terminal.
        out.setBigUint64(pointer + 8, entry === null || entry.kind === "folder" ? kAllRights
          : kAllRights & ~kWrites, true);
        out.setBigUint64(pointer + 16, kAllRights & ~kWrites, true);
        return 0;
      },
      fd_filestat_get(fd, pointer) {
        const entry = open.get(fd)?.entry;
        if (entry === undefined) return fd <= 2 ? shim.fd_filestat_get(fd, pointer) : kBadf;
        stat(entry, pointer);
        return 0;
      },
      path_filestat_get(fd, flags, path, size, pointer) {
        if (fd !== kFolderFd) return kBadf;
        const entry = lookUp(text(path, size));
        if (typeof entry === "number") return entry;
        if (entry.kind === "error") return entry.error;
        stat(entry, pointer);
        return 0;
      },
      // (fd, dirflags, path, size, oflags, rights, inherited rights,
      // fdflags, where the descriptor goes)
      path_open(fd, dirflags, path, size, oflags, ...rest) {
        if (fd !== kFolderFd) return kBadf;
        const made = rest[rest.length - 1];
        const rights = wide(rest.slice(0, rest.length === 4 ? 1 : 2));
        if (oflags & (kCreate | kTruncate) || rights & kWrites) return kReadOnly;
        const entry = lookUp(text(path, size));
        if (typeof entry === "number") return entry;
        if (entry.kind === "error") return entry.error;
        if (oflags & 2 && entry.kind !== "folder") return kNotDir;
        const opened = nextFd++;
        open.set(opened, { entry, at: 0 });
        view().setUint32(made, opened, true);
        return 0;
      },
      fd_read(fd, iovs, count, read) {
        if (fd === 0) {
          view().setUint32(read, 0, true); // an empty standard input
          return 0;
        }
        const file = open.get(fd);
        if (file === undefined) return kBadf;
        if (file.entry.kind === "folder") return kIsDir;
        let total = 0;
        for (let i = 0; i < count; ++i) {
          const pointer = view().getUint32(iovs + 8 * i, true);
          const size = view().getUint32(iovs + 8 * i + 4, true);
          const part = file.entry.bytes.subarray(file.at, file.at + size);
          bytes().set(part, pointer);
          file.at += part.length;
          total += part.length;
          if (part.length < size) break;
        }
        view().setUint32(read, total, true);
        return 0;
      },
      // (fd, offset, whence, where the new offset goes)
      fd_seek(fd, ...rest) {
        const file = open.get(fd);
        if (file === undefined || fd === kFolderFd) return shim.fd_seek(fd, ...rest);
        const [whence, result] = rest.slice(-2);
        const offset = wide(rest.slice(0, -2));
        const size = BigInt(file.entry.kind === "file" ? file.entry.bytes.length : 0);
        const base = whence === 0 ? 0n : whence === 1 ? BigInt(file.at) : whence === 2 ? size : null;
        if (base === null) return kInval;
        const at = base + BigInt.asIntN(64, offset);
        if (at < 0n) return kInval;
        file.at = Number(at);
        view().setBigUint64(result, at, true);
        return 0;
      },
      fd_tell(fd, result) {
        const file = open.get(fd);
        if (file === undefined) return kBadf;
        view().setBigUint64(result, BigInt(file.at), true);
        return 0;
      },
      fd_close(fd) {
        if (fd <= 2) return shim.fd_close(fd);
        if (fd === kFolderFd || !open.delete(fd)) return kBadf;
        return 0;
      },
      fd_write(fd, ...rest) {
        if (fd <= 2) return shim.fd_write(fd, ...rest);
        return open.has(fd) ? kAccess : kBadf;
      },
    };
  };
};

// The byte arrays `parts` as one, in order.
(globalThis.Tutors ||= {}).joined = function joined(parts) {
  const all = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
};

// Runs the command whose exports `instantiate(imports)` gives (a promise,
// or the exports themselves) once, by program.js's runProgram: `program`
// its name, `args` its arguments after it, `files` its folder as above. Resolves to its exit status and what
// it wrote, { status, output, errors } (standard output and error, bytes);
// rejects where it could not be made or stopped on an error.
(globalThis.Tutors ||= {}).runCommand = function runCommand(instantiate, { program, args, files }) {
  const written = { 1: [], 2: [] };
  const { joined } = globalThis.Tutors;
  return new Promise((resolve, reject) => {
    // (No Worker's scope: in the check's Worker, runProgram would take its
    // messages for a tutor's.)
    globalThis.Tutors.program({})(instantiate, [], {
      name: program,
      args,
      system: globalThis.Tutors.wasiFiles(files),
      write: (fd, bytes) => written[fd].push(bytes),
      read: () => reject(new Error(`${program} asked for a line`)),
      exit: (status) => resolve({ status, output: joined(written[1]), errors: joined(written[2]) }),
      fail: (stage, error) => reject(new Error(`${program} ${stage === "load" ? "could not start" : "stopped"}: ${error}`)),
    });
  });
};
