// The program host alone, under node: stand-in programs in place of the
// Workers, keys typed through the line discipline, and what the terminal
// is given. The page's browser tests run the same paths with the real
// modules.
//
//   node --test web/test/program_host.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import "../program_host.js";
import { LineDiscipline, fallbackWidth } from "./headless.mjs";

const { ProgramHost, kMenuEnded, kPressEnter, kBlocked } = globalThis.Tutors.host;
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

// A stand-in program: `script(program)` runs when it is launched, later,
// as a Worker's would; `program.ask(size)` waits for a line.
function stand(script) {
  return (events) => {
    const program = {
      events,
      lines: [],
      stopped: false,
      waiting: null,
      say: (text) => events.write(1, encoder.encode(text)),
      ask(size = 65536) {
        return new Promise((resolve) => {
          program.waiting = resolve;
          events.read(size);
        });
      },
    };
    setTimeout(() => script(program).catch((error) => events.fail("run", String(error))), 0);
    return program;
  };
}

// A menu: its question until it gets "1" or "2" (the tutor's hand-over)
// or "Q"; end of input ends it too.
const menu = stand(async (program) => {
  program.say("\x1b[H\x1b[2JMenu\nChoose: ");
  for (;;) {
    const line = await program.ask();
    if (line === "" || line === "Q\n") return program.events.exit(0, null);
    if (line === "1\n") return program.events.exit(0, "qstar");
    program.say("Refused.\nChoose: ");
  }
});

// A tutor: asks three questions, then hands over to the menu; at end of
// input it ends.
const tutor = stand(async (program) => {
  program.say("\x1b[H\x1b[2JTutor\n");
  for (let i = 0; i < 3; ++i) {
    program.say(`Question ${i + 1}: `);
    if ((await program.ask()) === "") return program.events.exit(0, null);
  }
  return program.events.exit(0, "tutors");
});

// The page as the host sees it: each program launched by name from
// `programs` (stand-ins), and all that is shown, noted and answered.
function page(programs = { tutors: menu, qstar: tutor }) {
  const shown = [];
  const launched = [];
  const terminal = {
    show: (text) => shown.push(["show", text]),
    note: (text) => shown.push(["note", text]),
    answer: (text) => shown.push(["answer", text]),
    again: (text) => shown.push(["again", text]),
    waiting: () => {},
  };
  const host = new ProgramHost({
    programs: Object.keys(programs),
    terminal,
    launch(name, events) {
      // What the program reads comes through send(), below.
      const program = programs[name](events);
      program.name = name;
      launched.push(program);
      return {
        send(bytes) {
          const line = decoder.decode(bytes);
          program.lines.push(line);
          const resolve = program.waiting;
          program.waiting = null;
          setTimeout(() => resolve(line), 0);
        },
        stop() {
          program.stopped = true;
        },
      };
    },
  });
  const discipline = new LineDiscipline({ width: fallbackWidth });
  const type = async (keys) => {
    for (const action of discipline.type(keys)) if (action[0] !== "echo") host.typed(action);
    await settle();
  };
  const notes = () => shown.filter(([kind]) => kind === "note").map(([, text]) => text);
  const running = () => launched.filter((program) => !program.stopped).map((program) => program.name);
  return { host, shown, launched, type, notes, running };
}

// Lets the stand-ins run until nothing is left to do.
const idle = async () => {
  for (let i = 0; i < 20; ++i) await settle();
};

test("lines typed ahead wait for their reads, across a tutor's hand-over", async () => {
  const { host, type, launched } = page();
  host.start("tutors");
  await type("1\nfirst\nsecond\n");
  await idle();
  assert.deepEqual(launched.map((program) => [program.name, program.lines]),
                   [["tutors", ["1\n"]], ["qstar", ["first\n", "second\n"]]]);
  await type("third\n");
  await idle();
  assert.deepEqual(launched.map((program) => program.name), ["tutors", "qstar", "tutors"]);
});

test("Ctrl-D after text hands over the line so far; Ctrl-D at a line's start ends a tutor", async () => {
  const { host, type, launched, running } = page();
  host.start("qstar");
  await idle();
  await type("ab\x04c\n\x04");
  await idle();
  assert.deepEqual(launched[0].lines, ["ab", "c\n", ""]);
  assert.deepEqual(running(), ["tutors"]);
});

test("Ctrl-C at a tutor drops what was typed ahead and starts the menu", async () => {
  const { host, type, launched, running } = page();
  host.start("qstar");
  await idle();
  await type("\n\nx\x03");
  await idle();
  assert.deepEqual(running(), ["tutors"]);
  assert.deepEqual(launched[1].lines, []);
});

test("Ctrl-C at the menu ends it; Enter alone starts it again, unanswered", async () => {
  const { host, type, launched, notes, running, shown } = page();
  host.start("tutors");
  await idle();
  await type("7\x03");
  await idle();
  assert.deepEqual(notes(), [kMenuEnded]);
  assert.deepEqual(running(), []);
  assert.ok(shown.some(([kind, text]) => kind === "answer" && text === "7^C"));
  await type("\x04\n");
  await idle();
  assert.deepEqual(running(), ["tutors"]);
  assert.deepEqual(launched[1].lines, []);
});

test("a line typed after Q starts the menu again, shown again at its question as its first answer", async () => {
  const { host, type, launched, notes, shown } = page();
  host.start("tutors");
  await type("Q\n3\n");
  await idle();
  assert.deepEqual(notes(), [kMenuEnded]);
  assert.deepEqual(launched.map((program) => [program.name, program.lines]),
                   [["tutors", ["Q\n"]], ["tutors", ["3\n"]]]);
  assert.deepEqual(shown.filter(([kind]) => kind === "again"), [["again", "3\n"]]);
});

test("a status other than 0 is noted, what was typed ahead goes, and Enter starts the menu", async () => {
  const failing = stand(async (program) => {
    program.say("Working\n");
    await program.ask();
    program.events.exit(3, null);
  });
  const { host, type, running, notes } = page({ tutors: menu, qstar: failing });
  host.start("qstar");
  await type("go\n1\n");
  await idle();
  assert.deepEqual(notes(), [`qstar ended with status 3.\r\n${kPressEnter}`]);
  assert.deepEqual(running(), []);
  await type("\n");
  await idle();
  assert.deepEqual(running(), ["tutors"]);
});

test("a module that cannot be made, or one that stops, is named with what went wrong", async () => {
  for (const [stage, said] of [["load", "could not start"], ["run", "stopped"]]) {
    const broken = (events) => {
      setTimeout(() => events.fail(stage, "CompileError: bad magic number"), 0);
      return { lines: [] };
    };
    const { host, notes } = page({ tutors: menu, qstar: broken });
    host.start("qstar");
    await idle();
    assert.deepEqual(notes(), [`qstar ${said}: CompileError: bad magic number.\r\n${kPressEnter}`]);
  }
});

test("a launch that throws is a program that could not start", async () => {
  const { host, notes } = page({ tutors: () => { throw new Error("no Worker"); } });
  host.start("tutors");
  await idle();
  assert.deepEqual(notes(), [`tutors could not start: Error: no Worker.\r\n${kPressEnter}`]);
});

test("a line longer than one read comes in parts, one a read", async () => {
  const small = stand(async (program) => {
    for (;;) await program.ask(4);
  });
  const { host, type, launched, shown } = page({ tutors: small });
  host.start("tutors");
  await type("123456789\n");
  await idle();
  assert.deepEqual(launched[0].lines, ["1234", "5678", "9\n"]);
  // It is one answer all the same.
  assert.deepEqual(shown.filter(([kind]) => kind === "answer"), [["answer", "123456789\n"]]);
});

test("where the site's policy blocks the programs the page says so once, and starts nothing", async () => {
  const blocked = (events) => {
    setTimeout(() => events.blocked(), 0);
    setTimeout(() => events.fail("load", "NetworkError"), 0);
    return { lines: [], stop() {} };
  };
  const { host, type, notes, launched } = page({ tutors: blocked });
  host.start("tutors");
  await idle();
  await type("\n1\n\n");
  await idle();
  assert.deepEqual(notes(), [kBlocked]);
  assert.equal(launched.length, 1);
});

test("what a stopped program does afterwards counts for nothing", async () => {
  let late;
  const lingering = stand(async (program) => {
    late = program.events;
    await program.ask();
  });
  const { host, type, shown, running } = page({ tutors: menu, qstar: lingering });
  host.start("qstar");
  await idle();
  await type("\x03");
  await idle();
  late.write(1, encoder.encode("late"));
  late.exit(0, "qstar");
  await idle();
  assert.ok(!shown.some(([, text]) => text === "late"));
  assert.deepEqual(running(), ["tutors"]);
});
