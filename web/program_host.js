// The page's programs, one at a time, as a terminal and a shell run them:
// which one runs, the lines it reads, and what comes when it ends. No page
// of its own: the page gives it a way to launch a program (a Worker each)
// and a terminal to show on, and the lines, ends of input and signals the
// line discipline makes of what is typed.
//
// - Lines typed before a program asks wait for it, in order, across
//   programs too (a tutor's hand-over keeps them). A read gets at most the
//   bytes it asks for; the rest of a longer line goes to the next read.
// - A tutor's hand-over to "menu" starts the menu; a tutor that ends well
//   without one (end of input) brings the menu back.
// - Ctrl-C (and Ctrl-\) ends the running program and drops the lines typed
//   ahead; at a tutor the menu comes back, at the menu it has ended.
// - When the menu ends (Q, end of input, Ctrl-C) the page says so, and the
//   next line starts it again: Enter alone only starts it; a line with
//   text is shown again at its question, as its first answer (so Q, then
//   3, is the menu again, answered 3), and lines after it wait for its
//   later reads. End of input does not start it.
// - A program that fails (it cannot start, stops on an error, or ends with
//   a status other than 0) is named on the terminal with what went wrong;
//   the lines typed ahead go, so that it is seen, and the next line starts
//   the menu.
// - Where the site's security policy blocks the programs, the page says so
//   once, and starts nothing more.
"use strict";

(() => {
  const kMenu = "tutors";
  const kEndOfInput = null; // in the queue of lines: Ctrl-D at a line's start
  const kMenuEnded = "The menu has ended. Press Enter to start it again.";
  const kPressEnter = "Press Enter to start the menu.";
  const kBlocked = "The site's security policy blocks the tutors' programs.";

  class ProgramHost {
    // `programs`: the page's program names; `launch(name, events)` starts
    // one and returns {send(bytes), stop()}, and later (never before it
    // returns) calls back events.write(fd, bytes), read(size), exit(status,
    // next), fail(stage, message) ("load": it could not start; "run": it
    // stopped) and blocked(). `terminal`:
    // show(text) for output, note(text) for the page's own word,
    // answer(shown) where a program takes a line, again(shown) to show a
    // line typed before its question where the question is, waiting()
    // when a program asks for a line.
    constructor({ programs, launch, terminal }) {
      this.home = programs.includes(kMenu) ? kMenu : programs[0];
      this.launch = launch;
      this.terminal = terminal;
      this.ready = []; // lines typed, {bytes, shown}, or kEndOfInput
      this.running = null; // {name, handle, decoder}
      this.reading = null; // the size the running program's read asks for
      this.ended = false; // nothing runs: the next line starts the menu
      this.blocked = false;
    }

    // Starts `name`, the first program or the next one.
    start(name) {
      this.ended = false;
      const run = { name, handle: null, decoder: new TextDecoder() };
      this.running = run;
      this.reading = null;
      // A program's calls count while it is the one running.
      const live = (call) => (...args) => {
        if (this.running === run) call(...args);
      };
      const events = {
        write: live((fd, bytes) => this.terminal.show(run.decoder.decode(bytes, { stream: true }))),
        read: live((size) => {
          this.reading = size;
          this.terminal.waiting();
          this.deliver();
        }),
        exit: live((status, next) => this.exited(status, next)),
        fail: live((stage, message) => this.fail(stage === "load" ? `${name} could not start: ${message}.`
                                                                  : `${name} stopped: ${message}.`)),
        blocked: live(() => this.block()),
      };
      try {
        run.handle = this.launch(name, events);
      } catch (error) {
        events.fail("load", String(error));
      }
    }

    // Ends the running program, if one runs; the last of what it wrote is
    // shown.
    stop() {
      const run = this.running;
      if (run === null) return;
      this.running = null;
      this.reading = null;
      const rest = run.decoder.decode();
      if (rest !== "") this.terminal.show(rest);
      if (run.handle !== null) run.handle.stop();
    }

    // What the line discipline made of what was typed, but the echo.
    typed(action) {
      const [kind, detail] = action;
      if (kind === "line") {
        this.ready.push({ bytes: detail.bytes, shown: detail.shown, taken: false });
        this.deliver();
      } else if (kind === "end") {
        this.ready.push(kEndOfInput);
        this.deliver();
      } else if (kind === "signal") {
        this.signal(detail.name, detail.shown);
      }
    }

    signal(name, shown) {
      // Each of them drops what was typed ahead, as a terminal does.
      this.ready.length = 0;
      this.terminal.answer(shown);
      if (name === "suspend" || this.running === null) return;
      this.terminal.show("\r\n");
      const was = this.running.name;
      this.stop();
      if (was !== this.home) this.start(this.home);
      else this.end(kMenuEnded);
    }

    // Nothing runs: the page says `text`, and the next line starts the menu.
    end(text) {
      this.ended = true;
      this.terminal.note(text);
      this.deliver();
    }

    exited(status, next) {
      const name = this.running.name;
      this.stop();
      if (next !== null) this.start(next);
      else if (status !== 0) this.fail(`${name} ended with status ${status}.`);
      else if (name !== this.home) this.start(this.home);
      else this.end(kMenuEnded);
    }

    fail(text) {
      this.stop();
      // What was typed ahead goes, so that what went wrong is seen.
      this.ready.length = 0;
      this.end(`${text}\r\n${kPressEnter}`);
    }

    block() {
      if (this.blocked) return;
      this.blocked = true;
      this.stop();
      this.ready.length = 0;
      this.terminal.note(kBlocked);
    }

    // Hands the running program's read the next line, where both are
    // there; or, where nothing runs, starts the menu for the next line.
    deliver() {
      if (this.blocked) {
        this.ready.length = 0;
        return;
      }
      if (this.ended) {
        while (this.ready.length > 0 && this.ready[0] === kEndOfInput) this.ready.shift();
        if (this.ready.length === 0) return;
        const first = this.ready[0];
        if (first.bytes.length === 1 && first.bytes[0] === 0x0a) this.ready.shift();
        else first.again = true;
        this.start(this.home);
        return;
      }
      if (this.reading === null || this.ready.length === 0) return;
      const size = this.reading;
      this.reading = null;
      const entry = this.ready[0];
      let bytes;
      if (entry === kEndOfInput) {
        this.ready.shift();
        bytes = new Uint8Array(0);
      } else {
        if (!entry.taken) {
          entry.taken = true;
          if (entry.again) this.terminal.again(entry.shown);
          this.terminal.answer(entry.shown);
        }
        bytes = entry.bytes.slice(0, size);
        if (entry.bytes.length > size) entry.bytes = entry.bytes.slice(size);
        else this.ready.shift();
      }
      this.running.handle.send(bytes);
    }
  }

  (globalThis.Tutors ||= {}).host = { ProgramHost, kMenuEnded, kPressEnter, kBlocked };
})();
