// Each worked problem's picture, beside the screen where both fit and below
// it elsewhere: the SVG a program hands over (console::show_picture), with
// a table of the values it marks (the "name: value" lines of its <desc>)
// for those who read rather than look. A picture stays until the next one;
// the screen reader is told, with the next screen, that one was added.
"use strict";

(() => {
  const kWidth = 428; // the picture's width beside the screen
  const kGap = 12;
  const view = document.getElementById("view");
  let figure = null;
  let unspoken = false;

  // The figure for `svg` (its text), or null where it is no picture.
  const made = (svg) => {
    const parsed = new DOMParser().parseFromString(svg, "image/svg+xml");
    const root = parsed.documentElement;
    if (root.localName !== "svg" || parsed.getElementsByTagName("parsererror").length > 0) return null;
    const picture = document.createElement("figure");
    picture.id = "picture";
    picture.append(document.importNode(root, true));
    const desc = root.querySelector("desc");
    const rows = (desc ? desc.textContent : "").split("\n").filter((line) => line.includes(": "));
    if (rows.length > 0) {
      const table = document.createElement("table");
      table.createCaption().textContent = "What the picture marks";
      for (const line of rows) {
        const at = line.indexOf(": ");
        const row = table.insertRow();
        const name = document.createElement("th");
        name.scope = "row";
        name.textContent = line.slice(0, at);
        row.append(name);
        row.insertCell().textContent = line.slice(at + 2);
      }
      picture.append(table);
    }
    return picture;
  };

  globalThis.tutorsPictures = {
    // Shows a picture (its bytes), in place of the last, and calls `fit`
    // for the screen's size beside it.
    show(bytes, fit) {
      const picture = made(new TextDecoder().decode(bytes));
      if (picture === null) return;
      if (figure !== null) figure.remove();
      figure = picture;
      view.append(figure);
      view.classList.add("pictured");
      unspoken = true;
      fit();
    },
    // The width the screen leaves for the picture in a view `width` wide,
    // where the screen at its least (`least`) and the picture fit side by
    // side; 0 elsewhere, where it goes below.
    beside(width, least) {
      const room = figure !== null && width - kWidth - kGap >= least;
      view.classList.toggle("beside", room);
      return room ? kWidth + kGap : 0;
    },
    // Tells the screen reader, after the screen, that a picture was added.
    speak(spoken) {
      if (!unspoken) return;
      unspoken = false;
      spoken.textContent += "\nA picture of this problem was added after the screen, " +
        "with a table of what it marks.";
    },
  };
})();
