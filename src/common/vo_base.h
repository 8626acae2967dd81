#ifndef QUILLMARK_COMMON_VO_BASE_H
#define QUILLMARK_COMMON_VO_BASE_H

// The application compiles the same tracked base class and wrapper declarations as libArk; only
// its definitions (vo_base.cpp) differ: here VoDetect keeps a leak table.
#include "../../libark/common/vo_base.h"

// Prints "leak obj num N", then each recorded text in address order, to standard output.
void VoPrintMemoryLeak();
long VoLeakCount();

#endif
