// What both pages do the same way, the tutors' (tutors.js) and the
// teacher's check (check.js): whether they may compile WebAssembly, a
// script loaded, a module's bytes from its base64, and a download named
// for when it was saved. Globals: globalThis.Tutors.common.
"use strict";

(() => {
  // Whether the page may compile WebAssembly: a site's security policy
  // without 'wasm-unsafe-eval' allows none, and the page then runs each
  // program made plain JavaScript (NAME.asm.js) instead.
  const wasm = (() => {
    try {
      return new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])) !== null;
    } catch {
      return false;
    }
  })();

  // Loads the script at `src` into the page: resolves once it has run,
  // rejects where it could not be loaded.
  const script = (src) => new Promise((resolve, reject) => {
    const element = document.createElement("script");
    element.src = src;
    element.onload = resolve;
    element.onerror = () => reject(new Error(`${src} could not be loaded`));
    document.head.append(element);
  });

  // The bytes that `text` holds in base64 (NAME.wasm.js's module).
  const bytesOf = (text) => {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };

  // The local time `now` as YYYY-MM-DD-HHMM, with the seconds after the
  // minutes where `seconds` is true: a file's name sorts by it.
  const twoDigits = (n) => String(n).padStart(2, "0");
  const stamp = (now, seconds) =>
    `${now.getFullYear()}-${twoDigits(now.getMonth() + 1)}-${twoDigits(now.getDate())}-` +
    `${twoDigits(now.getHours())}${twoDigits(now.getMinutes())}${seconds ? twoDigits(now.getSeconds()) : ""}`;

  // Saves `data` (a string or bytes) as a download called `name`, of the
  // media type `type`.
  const download = (data, name, type) => {
    const url = URL.createObjectURL(new Blob([data], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    // Some browsers read the file only after the click has returned.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };

  (globalThis.Tutors ||= {}).common = { wasm, script, bytesOf, stamp, download };
})();
