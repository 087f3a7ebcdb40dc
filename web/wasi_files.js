// A folder of files held in memory, for a WASI command the page runs over
// files it was given (the teacher's check, over the hand-ins picked or
// dropped on check.html; tutors-assign, over a class list and a key): the
// folder is preopened as the current folder ("."), each file at its own
// name, a name with "/" in it inside folders of those names. It is
// read-only, or, for a command that makes files, writable: then what the
// command makes, writes and removes is made, written and removed in
// `files` itself, where the page takes it from afterwards. Nothing is read
// from or written to anywhere else; standard input is empty.
//
// Tutors.wasiFiles(files, { writable }) gives, for program.js's runProgram
// (its host's `system`), a function of the module's memory that returns
// the WASI calls it adds to the shim's own (which it falls back on for the
// standard descriptors). `files` maps each path to its bytes (a
// Uint8Array), to "folder" (a folder, which opens and cannot be read, as on
// disk), or to the WASI error a read of it meets (a file the browser could
// not read).
"use strict";

(globalThis.Tutors ||= {}).wasiFiles = function wasiFiles(files, { writable = false } = {}) {
  // WASI's numbers (wasi/api.h).
  const kAccess = 2;
  const kBadf = 8;
  const kBusy = 10;
  const kExist = 20;
  const kInval = 28;
  const kIsDir = 31;
  const kNoent = 44;
  const kNotDir = 54;
  const kNotEmpty = 55;
  const kReadOnly = 69;
  const kCharacterDevice = 2;
  const kDirectory = 3;
  const kRegularFile = 4;
  const kCreate = 1;
  const kDirectoryOnly = 2;
  const kExclusive = 4;
  const kTruncate = 8;
  const kAppend = 1; // fdflags
  const kWrites = 1n << 6n; // fd_write's right
  const kAllRights = (1n << 29n) - 1n;
  const kFolderFd = 3;

  // Each entry by its path from the folder ("" the folder itself), with
  // an inode number of its own, as a file system gives.
  let inodes = 0;
  const entries = new Map();
  const made = (kind, more) => ({ kind, ino: BigInt(++inodes), ...more });
  const folder = made("folder", { path: "" });
  entries.set("", folder);
  const parentOf = (path) => path.slice(0, Math.max(0, path.lastIndexOf("/")));
  const add = (path, entry) => {
    const parent = parentOf(path);
    if (parent !== "" && !entries.has(parent)) add(parent, made("folder", { path: parent }));
    entries.set(path, entry);
  };
  for (const [path, what] of Object.entries(files)) {
    const entry = what instanceof Uint8Array ? made("file", { bytes: what })
      : what === "folder" ? made("folder") : made("error", { error: what });
    add(path, { ...entry, path });
  }
  // The folders given by their files alone are in `files` too, as on disk.
  if (writable) for (const [path, entry] of entries) if (path !== "" && entry.kind === "folder") files[path] = "folder";
  // The descriptors open: each an entry and, for a file, where it reads
  // and whether it appends.
  const open = new Map([[kFolderFd, { entry: folder, at: 0 }]]);
  let nextFd = kFolderFd + 1;

  // The path of `path` from the folder open at `fd`, or a WASI error
  // number: no ".." (nothing outside is there), nothing through a file.
  const pathFrom = (fd, path) => {
    const base = open.get(fd);
    if (base === undefined) return kBadf;
    if (base.entry.kind !== "folder") return kNotDir;
    const parts = path.split("/").filter((part) => part !== "" && part !== ".");
    if (parts.includes("..")) return kNoent;
    let at = base.entry.path;
    for (const [i, part] of parts.entries()) {
      at = at === "" ? part : `${at}/${part}`;
      const entry = entries.get(at);
      if (i + 1 < parts.length && entry !== undefined && entry.kind !== "folder") return kNotDir;
    }
    return at;
  };
  // The entry at `path` from `fd`'s folder, or a WASI error number.
  const lookUp = (fd, path) => {
    const at = pathFrom(fd, path);
    if (typeof at === "number") return at;
    const entry = entries.get(at);
    return entry === undefined ? kNoent : entry;
  };
  // Where a new entry at `path` from `fd` would go, or a WASI error number.
  const newPath = (fd, path) => {
    if (!writable) return kReadOnly;
    const at = pathFrom(fd, path);
    if (typeof at === "number") return at;
    if (at === "" || entries.has(at)) return kExist;
    const parent = entries.get(parentOf(at));
    if (parent === undefined) return kNoent;
    return parent.kind === "folder" ? at : kNotDir;
  };
  // The entry that path_open opens at `path` from `fd` with `oflags`:
  // made where it is missing and is to be created. Or a WASI error number.
  const toOpen = (fd, path, oflags) => {
    const entry = lookUp(fd, path);
    if (!(oflags & kCreate)) return entry;
    if (typeof entry !== "number") return oflags & kExclusive ? kExist : entry;
    if (entry !== kNoent) return entry;
    const at = newPath(fd, path);
    if (typeof at === "number") return at;
    const file = made("file", { path: at, bytes: new Uint8Array(0) });
    entries.set(at, file);
    files[at] = file.bytes;
    return file;
  };
  const children = (entry) => [...entries.values()]
    .filter((other) => other !== folder && other !== entry && parentOf(other.path) === entry.path)
    .sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  const remove = (entry) => {
    entries.delete(entry.path);
    delete files[entry.path];
  };
  // A file's bytes replaced, or grown to hold `size` (its buffer at least
  // doubled, so that a file written in many parts is copied few times).
  const resize = (entry, size) => {
    const { bytes } = entry;
    if (entry.own && bytes.byteOffset + size <= bytes.buffer.byteLength) {
      entry.bytes = new Uint8Array(bytes.buffer, bytes.byteOffset, size);
      entry.bytes.fill(0, Math.min(size, bytes.length));
    } else {
      const grown = new Uint8Array(Math.max(size, 2 * bytes.length, 256));
      grown.set(bytes.subarray(0, Math.min(size, bytes.length)));
      entry.bytes = grown.subarray(0, size);
      entry.own = true;
    }
    files[entry.path] = entry.bytes;
  };

  return (buffer, shim) => {
    const view = () => new DataView(buffer());
    const bytes = () => new Uint8Array(buffer());
    const text = (pointer, size) => new TextDecoder().decode(bytes().slice(pointer, pointer + size));
    const stat = (entry, pointer) => {
      const out = view();
      for (let i = 0; i < 64; i += 8) out.setBigUint64(pointer + i, 0n, true);
      out.setBigUint64(pointer + 8, entry.ino, true);
      out.setUint8(pointer + 16, entry.kind === "folder" ? kDirectory : kRegularFile);
      out.setBigUint64(pointer + 24, 1n, true);
      out.setBigUint64(pointer + 32, BigInt(entry.kind === "file" ? entry.bytes.length : 0), true);
    };
    // Called from wasm2js's JavaScript form, a 64-bit argument comes as two
    // 32-bit halves, low first; from WebAssembly, as one BigInt.
    const wide = (values) => (values.length === 1 ? BigInt(values[0])
      : BigInt(values[0] >>> 0) | (BigInt(values[1] >>> 0) << 32n));
    // The rights of a descriptor: no writing in a read-only folder.
    const rights = writable ? kAllRights : kAllRights & ~kWrites;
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
        out.setBigUint64(pointer + 8, entry === null || entry.kind === "folder" ? kAllRights : rights, true);
        out.setBigUint64(pointer + 16, rights, true);
        return 0;
      },
      fd_filestat_get(fd, pointer) {
        const entry = open.get(fd)?.entry;
        if (entry === undefined) return fd <= 2 ? shim.fd_filestat_get(fd, pointer) : kBadf;
        stat(entry, pointer);
        return 0;
      },
      path_filestat_get(fd, flags, path, size, pointer) {
        const entry = lookUp(fd, text(path, size));
        if (typeof entry === "number") return entry;
        if (entry.kind === "error") return entry.error;
        stat(entry, pointer);
        return 0;
      },
      // (fd, dirflags, path, size, oflags, rights, inherited rights,
      // fdflags, where the descriptor goes)
      path_open(fd, dirflags, path, size, oflags, ...rest) {
        const where = rest[rest.length - 1];
        const fdflags = rest[rest.length - 2];
        const asked = wide(rest.slice(0, rest.length === 4 ? 1 : 2));
        if (!writable && (oflags & (kCreate | kTruncate) || asked & kWrites)) return kReadOnly;
        const entry = toOpen(fd, text(path, size), oflags);
        if (typeof entry === "number") return entry;
        if (entry.kind === "error") return entry.error;
        if (oflags & kDirectoryOnly && entry.kind !== "folder") return kNotDir;
        if (entry.kind === "folder" && (oflags & (kCreate | kTruncate) || asked & kWrites)) return kIsDir;
        if (oflags & kTruncate) resize(entry, 0);
        const opened = nextFd++;
        open.set(opened, { entry, at: 0, append: (fdflags & kAppend) !== 0 });
        view().setUint32(where, opened, true);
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
      fd_write(fd, iovs, count, written) {
        if (fd <= 2) return shim.fd_write(fd, iovs, count, written);
        const file = open.get(fd);
        if (file === undefined) return kBadf;
        if (!writable) return kAccess;
        if (file.entry.kind === "folder") return kIsDir;
        let total = 0;
        for (let i = 0; i < count; ++i) {
          const pointer = view().getUint32(iovs + 8 * i, true);
          const size = view().getUint32(iovs + 8 * i + 4, true);
          if (file.append) file.at = file.entry.bytes.length;
          if (file.at + size > file.entry.bytes.length) resize(file.entry, file.at + size);
          file.entry.bytes.set(bytes().subarray(pointer, pointer + size), file.at);
          file.at += size;
          total += size;
        }
        view().setUint32(written, total, true);
        return 0;
      },
      // (fd, where the entries go, its size, the cookie, where the size
      // written goes): each entry a header of 24 bytes (the next cookie,
      // the inode, the name's length, the type), then the name; the cookie
      // is the entry's place, in the order of the names.
      fd_readdir(fd, pointer, size, ...rest) {
        const file = open.get(fd);
        if (file === undefined) return kBadf;
        if (file.entry.kind !== "folder") return kNotDir;
        const used = rest[rest.length - 1];
        const cookie = Number(wide(rest.slice(0, -1)));
        const encoder = new TextEncoder();
        let at = 0;
        const list = children(file.entry);
        for (let i = cookie; i < list.length && at < size; ++i) {
          const entry = list[i];
          const name = encoder.encode(entry.path.slice(entry.path.lastIndexOf("/") + 1));
          const record = new Uint8Array(24 + name.length);
          const header = new DataView(record.buffer);
          header.setBigUint64(0, BigInt(i + 1), true);
          header.setBigUint64(8, entry.ino, true);
          header.setUint32(16, name.length, true);
          header.setUint8(20, entry.kind === "folder" ? kDirectory : kRegularFile);
          record.set(name, 24);
          // (A record cut short at the end tells the C library to ask again
          // with more room.)
          const part = record.subarray(0, Math.min(record.length, size - at));
          bytes().set(part, pointer + at);
          at += part.length;
        }
        view().setUint32(used, at, true);
        return 0;
      },
      path_create_directory(fd, path, size) {
        const at = newPath(fd, text(path, size));
        if (typeof at === "number") return at;
        entries.set(at, made("folder", { path: at }));
        files[at] = "folder";
        return 0;
      },
      path_unlink_file(fd, path, size) {
        if (!writable) return kReadOnly;
        const entry = lookUp(fd, text(path, size));
        if (typeof entry === "number") return entry;
        if (entry.kind === "folder") return kIsDir;
        remove(entry);
        return 0;
      },
      path_remove_directory(fd, path, size) {
        if (!writable) return kReadOnly;
        const entry = lookUp(fd, text(path, size));
        if (typeof entry === "number") return entry;
        if (entry.kind !== "folder") return kNotDir;
        if (entry === folder) return kBusy;
        if (children(entry).length > 0) return kNotEmpty;
        remove(entry);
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
// its name, `args` its arguments after it, `files` its folder as above
// (`writable` for one it makes files in). Resolves to its exit status and what
// it wrote, { status, output, errors } (standard output and error, bytes);
// rejects where it could not be made or stopped on an error.
(globalThis.Tutors ||= {}).runCommand = function runCommand(instantiate, { program, args, files, writable = false }) {
  const written = { 1: [], 2: [] };
  const { joined } = globalThis.Tutors;
  return new Promise((resolve, reject) => {
    // (No Worker's scope: in the check's Worker, runProgram would take its
    // messages for a tutor's.)
    globalThis.Tutors.program({})(instantiate, [], {
      name: program,
      args,
      system: globalThis.Tutors.wasiFiles(files, { writable }),
      write: (fd, bytes) => written[fd].push(bytes),
      read: () => reject(new Error(`${program} asked for a line`)),
      exit: (status) => resolve({ status, output: joined(written[1]), errors: joined(written[2]) }),
      fail: (stage, error) => reject(new Error(`${program} ${stage === "load" ? "could not start" : "stopped"}: ${error}`)),
    });
  });
};
