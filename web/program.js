// One program of the page, a module built for WASI with binaryen's
// asyncify: its imports (the page's "tutors" calls and the few WASI calls
// the C library makes), and its run, which unwinds the module's stack at
// each read and rewinds it when the line comes, so that the program waits
// for the page without blocking it.
//
// This file is a Worker's whole script, from a web server (where a site's
// security policy allows scripts from 'self' alone); from file://, where a
// page may start no Worker from a file, the page hands the same function
// over as a blob. The page loads it too, for that function, and the page's
// build runs it under node to render the menu's first screen.
"use strict";

(globalThis.Tutors ||= {}).program = function program(scope) {
  "use strict";
  // What asyncify_get_state() says the module is doing.
  const Asyncify = Object.freeze({ normal: 0, unwinding: 1, rewinding: 2 });
  // WASI's error numbers for the calls that have nothing behind them.
  const kBadf = 8;
  const kNosys = 52;
  const kSpipe = 70;

  class Exit {
    constructor(status) {
      this.status = status;
    }
  }

  // Runs a program whose exports `instantiate(imports)` gives (a promise),
  // among `programs`, the names the page has. `host` is told, in turn:
  //   write(fd, bytes)  output, on standard output (1) or error (2);
  //   read(size)        the program waits for a line of at most `size`
  //                     bytes, to be given to the returned resume();
  //   exit(status, next)  it ended, handing over to the program `next`
  //                     (or null);
  //   started()         it was made, and runs;
  //   picture(bytes)    a picture of the problem just worked, SVG in
  //                     UTF-8, to show beside the screen (optional);
  //   fail(stage, error)  it could not be made ("load") or stopped on an
  //                     error ("run").
  // A host may also have `name`, the program's name (its argv[0]), and
  // `args`, its arguments after it (none by default), and system(memory,
  // shim): the WASI calls that take the place of the shim's own (which it
  // gets as `shim`), given a function that returns the module's memory's
  // buffer (wasi_files.js makes them).
  function runProgram(instantiate, programs, host) {
    let exports = null;
    let next = null; // the program to start once this one has ended
    let line = null; // the line for the read being rewound
    const memory = () => new Uint8Array(exports.memory.buffer);
    const view = () => new DataView(exports.memory.buffer);
    const tutors = {
      read_line(pointer, size) {
        if (exports.asyncify_get_state() === Asyncify.rewinding) {
          exports.asyncify_stop_rewind();
          const count = Math.min(size, line.length);
          memory().set(line.subarray(0, count), pointer);
          line = null;
          return count;
        }
        // The area's header: where the saved stack goes, and its end.
        const area = exports.tutors_unwind_area.value;
        const end = view().getUint32(exports.tutors_unwind_area_end.value, true);
        view().setUint32(area, area + 8, true);
        view().setUint32(area + 4, end, true);
        exports.asyncify_start_unwind(area);
        host.read(size);
        return 0;
      },
      write(fd, pointer, size) {
        host.write(fd, memory().slice(pointer, pointer + size));
      },
      show_picture(pointer, size) {
        if (host.picture) host.picture(memory().slice(pointer, pointer + size));
      },
      start_after_exit(pointer, size) {
        let name = new TextDecoder().decode(memory().slice(pointer, pointer + size));
        // The suite's menu is the program a tutor hands over to.
        if (name === "menu") name = "tutors";
        if (!programs.includes(name)) return 0;
        next = name;
        return 1;
      },
    };
    // A program of the page is started with its name alone (a main() that
    // takes arguments asks the C library, which asks here); a command the
    // page runs over files, with its arguments.
    const argv = [host.name || "program", ...(host.args || [])]
      .map((arg) => new TextEncoder().encode(`${arg}\0`));
    const wasi = {
      args_sizes_get(count, size) {
        view().setUint32(count, argv.length, true);
        view().setUint32(size, argv.reduce((sum, arg) => sum + arg.length, 0), true);
        return 0;
      },
      args_get(pointers, strings) {
        let at = strings;
        argv.forEach((arg, i) => {
          view().setUint32(pointers + 4 * i, at, true);
          memory().set(arg, at);
          at += arg.length;
        });
        return 0;
      },
      fd_write(fd, iovs, count, written) {
        if (fd !== 1 && fd !== 2) return kBadf;
        let total = 0;
        for (let i = 0; i < count; ++i) {
          const pointer = view().getUint32(iovs + 8 * i, true);
          const size = view().getUint32(iovs + 8 * i + 4, true);
          host.write(fd, memory().slice(pointer, pointer + size));
          total += size;
        }
        view().setUint32(written, total, true);
        return 0;
      },
      fd_seek() {
        return kSpipe;
      },
      fd_close() {
        return 0;
      },
      proc_exit(status) {
        throw new Exit(status);
      },
    };
    // Whatever else the C library asks for is not there, as on a system
    // without it.
    const shim = new Proxy(wasi, {
      get: (target, name) => target[name] || (() => kNosys),
    });
    const own = host.system ? host.system(() => exports.memory.buffer, shim) : {};
    const imports = {
      tutors,
      wasi_snapshot_preview1: new Proxy(own, {
        get: (target, name) => target[name] || shim[name],
      }),
    };
    // Runs the module until it waits for a line or ends.
    const step = () => {
      try {
        exports._start();
        // (A module that never waits for a line may have no asyncify.)
        if (exports.asyncify_get_state && exports.asyncify_get_state() === Asyncify.unwinding) {
          exports.asyncify_stop_unwind();
          return;
        }
        // A WASI command that returns from _start has ended well.
        host.exit(0, next);
      } catch (error) {
        if (error instanceof Exit) host.exit(error.status, next);
        else host.fail("run", error);
      }
    };
    Promise.resolve()
      .then(() => instantiate(imports))
      .then((made) => {
        exports = made;
        if (host.started) host.started();
        step();
      }, (error) => host.fail("load", error));
    return {
      resume(bytes) {
        line = bytes;
        exports.asyncify_start_rewind(exports.tutors_unwind_area.value);
        step();
      },
    };
  }

  // In a Worker: the page starts one program in it, with its module
  // compiled (or its bytes), or the name of its script (the module made
  // plain JavaScript, for a policy that allows no WebAssembly), and hands
  // it each line it reads.
  if (typeof scope.importScripts === "function") {
    let program = null;
    const post = (message, transfer) => scope.postMessage(message, transfer || []);
    scope.addEventListener("securitypolicyviolation", () => post({ type: "blocked" }));
    scope.onmessage = ({ data }) => {
      if (data.type === "line") {
        program.resume(data.bytes);
        return;
      }
      const instantiate = data.script !== undefined
        ? (imports) => {
          scope.importScripts(data.script);
          return scope.Tutors.scripts[data.name](imports);
        }
        : (imports) => WebAssembly.instantiate(data.module, imports)
          .then((made) => (made.instance || made).exports);
      program = runProgram(instantiate, data.programs, {
        name: data.name,
        write: (fd, bytes) => post({ type: "write", fd, bytes }, [bytes.buffer]),
        read: (size) => post({ type: "read", size }),
        exit: (status, next) => post({ type: "exit", status, next }),
        started: () => post({ type: "started" }),
        picture: (bytes) => post({ type: "picture", bytes }, [bytes.buffer]),
        fail: (stage, error) => post({ type: "error", stage, message: String(error) }),
      });
    };
  }
  return runProgram;
};

if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
  globalThis.Tutors.program(self);
}
