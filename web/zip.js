// A zip archive of files, for the page to download many files as one (the
// students' answers files that tutors-assign makes): each file stored as it
// is (no compression: answers files are a few hundred bytes), its name in
// UTF-8 and flagged so, with the local time `date` as its time.
//
// Tutors.zip([{ name, bytes }...], date) gives the archive's bytes. Names
// use "/" between folders; each must be under 64 KiB, and the archive
// under 4 GiB (no Zip64), which a class's answers never come near.
"use strict";

(globalThis.Tutors ||= {}).zip = function zip(entries, date) {
  const kLocal = 0x04034b50;
  const kCentral = 0x02014b50;
  const kEnd = 0x06054b50;
  const kVersion = 20; // 2.0: what a stored file with a folder in its name needs
  const kUtf8 = 1 << 11;

  // CRC-32 (ISO 3309), by its table.
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  const crc32 = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = table[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  // MS-DOS's time and date, to two seconds, from 1980 on.
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();

  const encoder = new TextEncoder();
  const parts = [];
  const central = [];
  let offset = 0;
  // A header's fixed part: the fields common to a file's two headers.
  const header = (size, signature, fields) => {
    const bytes = new Uint8Array(size);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, signature, true);
    for (const [at, width, value] of fields) {
      if (width === 2) view.setUint16(at, value, true);
      else view.setUint32(at, value, true);
    }
    return bytes;
  };
  for (const { name, bytes } of entries) {
    const named = encoder.encode(name);
    const crc = crc32(bytes);
    // (version, flags, method, time, date, CRC, sizes, name's length)
    const common = (at) => [[at, 2, kVersion], [at + 2, 2, kUtf8], [at + 4, 2, 0], [at + 6, 2, time],
      [at + 8, 2, day], [at + 10, 4, crc], [at + 14, 4, bytes.length], [at + 18, 4, bytes.length],
      [at + 22, 2, named.length]];
    parts.push(header(30, kLocal, common(4)), named, bytes);
    central.push(header(46, kCentral, [[4, 2, kVersion], ...common(6), [42, 4, offset]]), named);
    offset += 30 + named.length + bytes.length;
  }
  const size = central.reduce((sum, part) => sum + part.length, 0);
  const end = header(22, kEnd, [[8, 2, entries.length], [10, 2, entries.length], [12, 4, size], [16, 4, offset]]);
  const all = new Uint8Array(offset + size + end.length);
  let at = 0;
  for (const part of [...parts, ...central, end]) {
    all.set(part, at);
    at += part.length;
  }
  return all;
};
