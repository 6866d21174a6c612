/* A library for the loader tests: one entry point with a known answer. */
int qv_probe(void) { return 42; }
