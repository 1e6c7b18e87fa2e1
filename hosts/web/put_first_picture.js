// Puts the page's first picture into the page: the src of PAGE's first-picture image becomes
// PICTURE's bytes as a data: address, so that the picture comes with the page's own bytes and
// nothing more is fetched for it; written to OUT. A page without that src fails the build.
// Usage: node put_first_picture.js PAGE PICTURE OUT
"use strict";
const fs = require("fs");

const [page, picture, out] = process.argv.slice(2);
const text = fs.readFileSync(page, "utf8");
const placeholder = 'src="first-picture.png"';
if (!text.includes(placeholder)) {
  console.error(page + " has no " + placeholder + " to fill");
  process.exit(1);
}
const address = "data:image/png;base64," + fs.readFileSync(picture).toString("base64");
fs.writeFileSync(out, text.replace(placeholder, 'src="' + address + '"'));
