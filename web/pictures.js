// Each worked problem's picture, beside the screen where both fit and below
// it elsewhere: the SVG a program hands over (console::show_picture), with
// a table of the values it marks (the "name: value" lines of its <desc>)
// for those who read rather than look, the working under it (its
// <metadata>, a step a line), and a what-if: a control that moves the
// order quantity or the usage and says what the costs are there, worked as
// the tutor works them. A picture stays until the next one; the screen
// reader is told, with the next screen, that one was added. The what-if
// touches nothing of the session: it writes to no terminal and no
// transcript.
"use strict";

(() => {
  const kWidth = 428; // the picture's width beside the screen
  const kGap = 12;
  const kSvg = "http://www.w3.org/2000/svg";
  const view = document.getElementById("view");
  let figure = null;
  let unspoken = ""; // what the screen reader is yet to be told of the picture
  let shown = []; // every picture of the session, newest of each problem last
  let printed = null; // the pictures as printed, after the session

  // The tutors' arithmetic, as their C++ does it: in double, each result
  // stored once as a Real (a 32-bit float), made whole halves away from
  // zero (qstar/inventory.h, buildbuy/break_even.h, numbers/number.h).
  const real = Math.fround;
  const arithmetic = {
    whole: (x) => (Number.isFinite(x) ? Math.sign(x) * Math.floor(Math.abs(x) + 0.5) : x),
    total: (carrying, quantity, orderCost, demand) =>
      real((carrying * quantity) / 2.0 + (orderCost * demand) / quantity),
    making: (fixed, variable, usage) => real(variable * usage + fixed),
    buying: (price, usage) => real(price * usage),
  };

  // A Real from the bits the picture wrote (a signed whole number).
  const bits = new DataView(new ArrayBuffer(4));
  const fromBits = (text) => {
    bits.setInt32(0, Number(text));
    return bits.getFloat32(0);
  };
  const numbers = (svg, name) => {
    const text = svg.getAttribute(`data-${name}`);
    return text === null ? null : text.split(" ").map(fromBits);
  };

  // Money and counts as a student writes them: whole, in groups of three.
  const grouped = (x) => {
    const value = arithmetic.whole(x);
    if (Number.isNaN(value)) return "undefined";
    if (!Number.isFinite(value)) return value < 0 ? "-infinite" : "infinite";
    return BigInt(value).toLocaleString("en-US");
  };
  const dollars = (x) => (Number.isFinite(x) ? "$" : "") + grouped(x);
  // A quantity typed or slid, in no more figures than a Real holds: as a
  // number field takes it, and as the picture's working writes it, times a
  // power of ten from 10 000 000 on and below 0.0001.
  const raised = (power) => [...power].map((c) => "\u207b\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079"[
    "-0123456789".indexOf(c)]).join("");
  const scientific = (x) => x !== 0 && (Math.abs(x) >= 1e7 || Math.abs(x) < 1e-4);
  const typed = (x) => {
    const value = Number(x.toPrecision(7));
    return scientific(value) ? value.toExponential().replace("+", "") : String(value);
  };
  const figures = (x) => {
    const [figure, power] = typed(x).split("e");
    return power === undefined ? figure : `${figure} \u00d7 10${raised(power)}`;
  };

  const element = (name, properties = {}, ...children) => {
    const made = document.createElement(name);
    Object.assign(made, properties);
    made.append(...children);
    return made;
  };

  // The what-if's marks in the picture: a dashed upright at the value and
  // a dot on each cost there; none where the value lies outside.
  function marker(svg) {
    const [left, right, top, bottom, ...ends] = svg.getAttribute("data-frame").split(" ");
    const [xMin, xMax, yMin, yMax] = ends.map(fromBits);
    const frame = { left: Number(left), right: Number(right), top: Number(top), bottom: Number(bottom) };
    const group = document.createElementNS(kSvg, "g");
    group.setAttribute("class", "what-if-mark");
    svg.append(group);
    const x = (value) => frame.left + ((value - xMin) / (xMax - xMin)) * (frame.right - frame.left);
    const y = (value) => frame.bottom - ((value - yMin) / (yMax - yMin)) * (frame.bottom - frame.top);
    return (at, costs) => {
      group.replaceChildren();
      const px = x(at);
      if (!(px >= frame.left && px <= frame.right)) return;
      const upright = document.createElementNS(kSvg, "line");
      for (const [name, value] of [["x1", px], ["x2", px], ["y1", frame.top], ["y2", frame.bottom]]) {
        upright.setAttribute(name, value.toFixed(1));
      }
      upright.setAttribute("stroke", "#111");
      upright.setAttribute("stroke-dasharray", "2 3");
      group.append(upright);
      for (const cost of costs) {
        const py = y(cost);
        if (!(py >= frame.top - 1 && py <= frame.bottom + 1)) continue;
        const dot = document.createElementNS(kSvg, "circle");
        dot.setAttribute("cx", px.toFixed(1));
        dot.setAttribute("cy", py.toFixed(1));
        dot.setAttribute("r", "5");
        dot.setAttribute("fill", "#fff");
        dot.setAttribute("stroke", "#111");
        dot.setAttribute("stroke-width", "2.5");
        group.append(dot);
      }
    };
  }

  // What a tutor's what-if says at a value, from its picture's numbers.
  const kinds = {
    qstar: {
      legend: "What if: another order quantity",
      label: "Order quantity (units)",
      least: (step) => step, // no order of nothing
      start: ([, , , quantity, shownQuantity]) => (shownQuantity > 0 ? shownQuantity : quantity),
      high: (frame) => frame[1],
      say([demand, orderCost, carrying, quantity, , shownTotal], typed) {
        const at = real(typed);
        const total = arithmetic.total(carrying, at, orderCost, demand);
        const lowest = arithmetic.total(carrying, quantity, orderCost, demand);
        const more = arithmetic.whole(total) - shownTotal;
        // A rounding below the lowest total is no saving: no "-0.0%".
        const percent = Math.max(0, ((total - lowest) / lowest) * 100);
        return {
          costs: [total, arithmetic.total(carrying, at, 0, demand), (orderCost * demand) / at],
          text: `At ${figures(at)} units an order, the total cost is ${dollars(total)} a year: ` +
            `${dollars(more)} or ${percent.toFixed(1)}% more than at Q* (${dollars(shownTotal)}).`,
        };
      },
    },
    buildbuy: {
      legend: "What if: another annual usage",
      label: "Annual usage (units)",
      least: () => 0,
      start: ([, , , , shown], frame) => (shown > 1 && shown <= frame[1] ? shown : arithmetic.whole(frame[1] / 2)),
      high: (frame) => frame[1],
      say([fixed, variable, price], typed) {
        const at = real(typed);
        const making = arithmetic.making(fixed, variable, at);
        const buying = arithmetic.buying(price, at);
        const cheaper = making < buying ? "making is cheaper" : buying < making ? "buying is cheaper" : "they cost the same";
        return {
          costs: [making, buying],
          text: `At ${figures(at)} units a year, making costs ${dollars(making)} and buying ` +
            `${dollars(buying)}: ${cheaper}.`,
        };
      },
    },
  };

  let controls = 0; // for the controls' ids, one picture after another
  // The what-if for `svg`, or null where its tutor has none or it draws
  // nothing.
  function whatIf(svg) {
    const name = Object.keys(kinds).find((kind) => svg.hasAttribute(`data-${kind}`));
    if (name === undefined || !svg.hasAttribute("data-frame")) return null;
    const kind = kinds[name];
    const values = numbers(svg, name);
    const frame = svg.getAttribute("data-frame").split(" ").slice(4).map(fromBits);
    const high = kind.high(frame);
    if (!(high > 0) || !Number.isFinite(high)) return null;
    // A step of a power of ten, about a hundredth of the way.
    const step = 10 ** Math.floor(Math.log10(high / 100));
    const id = `what-if-${++controls}`;
    const least = kind.least(step);
    const slider = element("input", {
      type: "range", id: `${id}-slider`, min: String(least), max: String(high), step: String(step),
    });
    const field = element("input", { type: "number", id: `${id}-field`, min: "0", step: "any" });
    field.inputMode = "decimal";
    field.setAttribute("aria-label", `${kind.label}, exactly`);
    const said = element("output", { id: `${id}-said` });
    said.setAttribute("for", `${slider.id} ${field.id}`);
    said.setAttribute("aria-live", "polite");
    const mark = marker(svg);
    const show = (value, from) => {
      if (!(least > 0 ? value > 0 : value >= 0) || !Number.isFinite(value)) return;
      if (from !== slider) slider.value = String(value);
      if (from !== field) field.value = typed(value);
      const { costs, text } = kind.say(values, value);
      said.textContent = text;
      mark(real(value), costs);
    };
    slider.addEventListener("input", () => show(Number(slider.value), slider));
    // An emptied field, or one that holds no number yet ("-", "1e"), is
    // none: not 0.
    field.addEventListener("input", () => {
      if (field.value !== "") show(Number(field.value), field);
    });
    show(kind.start(values, frame), null);
    return element("fieldset", { className: "what-if" },
      element("legend", {}, kind.legend),
      element("label", { htmlFor: slider.id }, kind.label), slider,
      element("label", { htmlFor: field.id, className: "exact" }, "exactly"), field,
      element("p", {}, said));
  }

  // The figure for `svg` (its text), or null where it is no picture.
  const made = (svg, live) => {
    const parsed = new DOMParser().parseFromString(svg, "image/svg+xml");
    const root = parsed.documentElement;
    if (root.localName !== "svg" || parsed.getElementsByTagName("parsererror").length > 0) return null;
    const picture = element("figure");
    if (live) picture.id = "picture";
    const image = document.importNode(root, true);
    picture.append(image);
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
      // The table says it all, just after the picture: a screen reader
      // reads the values once, not as the picture's description too.
      if (rows.length === desc.textContent.split("\n").filter((line) => line.trim() !== "").length) {
        image.querySelector("desc")?.remove();
      }
    }
    const working = root.querySelector("metadata");
    const steps = (working ? working.textContent : "").split("\n").filter((line) => line !== "");
    if (steps.length > 0) {
      picture.append(element("p", { className: "working" }, "The working, step by step:"),
        element("ol", { className: "working" }, ...steps.map((step) => element("li", {}, step))));
    }
    const control = live ? whatIf(image) : null;
    if (control !== null) picture.append(control);
    return picture;
  };

  // The session's pictures, printed after it: the last of each problem (a
  // problem's picture drawn again replaces its first), black on white.
  const fillPrinted = () => {
    if (printed === null) {
      printed = element("section", { id: "printed-pictures", hidden: true });
      document.body.append(printed);
    }
    const pictures = shown.map((svg) => made(svg, false)).filter((picture) => picture !== null);
    printed.replaceChildren(...(pictures.length > 0 ? [element("h2", {}, "The problems' pictures"), ...pictures] : []));
  };
  window.addEventListener("beforeprint", fillPrinted);
  const printing = window.matchMedia ? window.matchMedia("print") : null;
  if (printing && typeof printing.addEventListener === "function") {
    printing.addEventListener("change", (event) => {
      if (event.matches) fillPrinted();
    });
  }

  (globalThis.Tutors ||= {}).pictures = {
    // Shows a picture (its bytes), in place of the last, and calls `fit`
    // for the screen's size beside it.
    show(bytes, fit) {
      const text = new TextDecoder().decode(bytes);
      const picture = made(text, true);
      if (picture === null) return;
      // The same problem drawn again, with more of its working, stands in
      // place of its first picture, in print too.
      const working = (node) => node?.querySelector("metadata")?.textContent ?? "";
      const before = working(figure);
      const again = before !== "" && working(picture).startsWith(`${before}\n`);
      if (again) shown[shown.length - 1] = text; else shown.push(text);
      if (figure !== null) figure.remove();
      figure = picture;
      view.append(figure);
      view.classList.add("pictured");
      // What it holds, as it holds it: a picture with nothing to draw has
      // no what-if.
      const parts = [["table", "a table of what it marks"], ["ol", "the working"], ["fieldset", "a what-if"]]
        .filter(([selector]) => picture.querySelector(selector) !== null).map(([, words]) => words);
      const last = parts.pop();
      const held = parts.length === 0 ? last : `${parts.join(", ")}${parts.length > 1 ? "," : ""} and ${last}`;
      unspoken = again ? "" : `A picture of this problem was added after the screen${last ? `, with ${held}` : ""}.`;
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
      if (unspoken === "") return;
      spoken.textContent += `\n${unspoken}`;
      unspoken = "";
    },
    // For the tests: the arithmetic the what-if works with.
    arithmetic,
  };
})();
