#ifndef LIBARK_KINDS_PARALLEL_BUILD_H
#define LIBARK_KINDS_PARALLEL_BUILD_H

// Large result trees and per-item file lookups, spread over a few threads. Most of the time a
// large tree takes goes to the first touch of fresh memory pages, which several threads pay for
// side by side far faster than one.
//
// Items are cut into chunks of consecutive indexes; a worker takes one chunk at a time and is
// alone with the items and the nodes of that chunk. The workers are the calling thread and the
// threads of a pool (worker_pool.h). Nodes are joined into the array by the
// calling thread, in item order, so the tree is the one a serial loop builds.

#include <plist/plist.h>

#include <cstddef>
#include <functional>

// Threads that build a tree, the calling one among them: by default as many as the machine has
// cores, from 2 to 8. 1 builds everything on the calling thread, as a loop would.
void SetParallelBuildWorkers(size_t workers);
size_t ParallelBuildWorkers();

// Calls work(begin, end) for consecutive chunks that cover [0, count), each chunk on one
// thread, and returns when all have run. Chunks hold at least minChunk items, except when count
// is smaller. A read that is cancelled starts no further chunk: work must leave the items of a
// chunk that did not run recognisable.
void ForEachChunk(size_t count, size_t minChunk,
                  const std::function<void(size_t begin, size_t end)>& work);

// ForEachChunk that runs every chunk even when the read is cancelled: for work that must not be
// left half done.
void ForEachWholeChunk(size_t count, size_t minChunk,
                       const std::function<void(size_t begin, size_t end)>& work);

// Runs beside() on a thread of its own while work() runs on the calling thread, and returns when
// both have ended: two independent jobs of one read, such as an index built while a store is
// read. Within a read, beside runs in a context of its own that shares the read's cancel flag
// and files (see ReadContext::Beside), and its first problem counts after work's, as if it had
// run second. When no thread has taken it by the time work ends (none free, or none to be had),
// it runs after work, on this one.
void RunBeside(const std::function<void()>& beside, const std::function<void()>& work);

// Appends make(i) for every i in [0, count) to array, in that order; make returns a node that
// nothing else holds, or null to leave the item out. make runs on several threads at once, so
// it may read shared data but write only to what belongs to item i.
void AppendInParallel(plist_t array, size_t count, size_t minChunk,
                      const std::function<plist_t(size_t index)>& make);

#endif
