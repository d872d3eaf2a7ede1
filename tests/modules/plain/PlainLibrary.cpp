// A shared library that is not a module: it has no entry point.
extern "C" __attribute__((visibility("default"))) int qxTestPlainFunction() { return 7; }
