#include "process_threads.h"

#include <filesystem>
#include <iterator>

namespace testsupport {

size_t ThreadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<size_t>(std::distance(begin(tasks), end(tasks)));
}

}  // namespace testsupport
