// The unit tests under node see the shell's environment (LIBTHAI_DICTDIR, TMPDIR, ...), as a
// desktop process would.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (var k in process.env) ENV[k] = process.env[k];
});
