// The least a page can do to show the tutors' screens: the same xterm.js,
// set up as the page sets it up, writing the same bytes the programs wrote
// (globalThis.limitChunks, base64, one for each read), the next at each
// Enter, with no WebAssembly and no Worker. It echoes what is typed as is.
"use strict";
(() => {
  const chunks = globalThis.limitChunks.map((text) => {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  });
  const fontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';
  const terminal = new Terminal({
    cols: 80, rows: 24, convertEol: true, fontFamily, scrollback: 1000,
    screenReaderMode: true, cursorBlink: true,
  });
  window.terminal = terminal;
  const context = document.createElement("canvas").getContext("2d");
  context.font = `100px ${fontFamily}`;
  const width = context.measureText("M".repeat(80)).width / 100;
  const size = Math.min((window.innerWidth - 8) * 0.96 / width, (window.innerHeight - 8) / (24 * 1.25));
  terminal.options.fontSize = Math.max(4, Math.min(28, Math.floor(size * 2) / 2));
  terminal.open(document.getElementById("terminal"));
  let next = 0;
  // Writes the next screen; then, as the page's programs do, waits.
  const show = () => {
    terminal.write(chunks[next++]);
    if (window.benchRead) window.benchRead();
  };
  terminal.onData((data) => {
    for (const c of data) {
      if (c !== "\r") {
        terminal.write(c);
      } else {
        terminal.write("\r\n");
        if (next < chunks.length) show();
      }
    }
  });
  show();
  terminal.focus();
})();
