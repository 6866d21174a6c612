/* Stands in for a host library a test leaves out: the loader finds it
   first on the run path (before any system copy) and the load fails on the
   undefined data symbol, which is bound at load time even under RTLD_LAZY. */
extern int qv_fake_library_left_out;
int* qv_fake_left_out_reference = &qv_fake_library_left_out;
