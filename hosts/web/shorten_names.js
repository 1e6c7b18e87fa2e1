// Shortens the local names of one of the page's scripts in place: the variables, parameters and
// inner functions of every function, the page's own code above all (it runs in a closure of its
// own). Top-level names stay as they are, since the web compiler's runtime and the program's
// imports meet there. Read with the parser and written with the printer that come with the web
// compiler, which its own minifying uses.
//   node shorten_names.js WEB_COMPILER_ROOT SCRIPT
"use strict";
const fs = require("fs");
const path = require("path");
const acorn = require("acorn");

const [compilerRoot, script] = process.argv.slice(2);
const terser = require(path.join(compilerRoot, "third_party", "terser"));
const source = fs.readFileSync(script, "utf8");
const tree = terser.AST_Node.from_mozilla_ast(acorn.parse(source, { ecmaVersion: 2021 }));
tree.figure_out_scope({});
// The shortest names go to the letters the script uses most, which gzip then finds more often.
tree.compute_char_frequency({});
tree.mangle_names({});
fs.writeFileSync(script, tree.print_to_string({ beautify: false }));
