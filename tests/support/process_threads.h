#ifndef QUILLMARK_TESTS_SUPPORT_PROCESS_THREADS_H
#define QUILLMARK_TESTS_SUPPORT_PROCESS_THREADS_H

#include <cstddef>

namespace testsupport {

// The threads this process has now, the main one among them, as the system lists them: a thread
// counts until it has wholly ended.
size_t ThreadsOfThisProcess();

}  // namespace testsupport

#endif
