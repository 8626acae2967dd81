#include "vo_base.h"

// The library keeps no leak table; these hooks exist so that both deliverables share one API.
void VoDetect(const char*, int, const char*, int, void*) {}
void PrintMemoryLeak() {}
