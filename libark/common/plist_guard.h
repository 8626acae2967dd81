#ifndef LIBARK_COMMON_PLIST_GUARD_H
#define LIBARK_COMMON_PLIST_GUARD_H

#include <cstddef>

// libplist builds its tree recursively: a list nested a few hundred thousand levels deep
// overflows the stack, and a binary list whose objects refer to one another many times over is
// copied out into an exponential tree. Input is checked before it is handed over.

// Deeper than real property lists ever go, shallow enough for any stack.
constexpr size_t kMaxPlistDepth = 512;
// Nodes of the tree a binary list expands into; real lists with app data hold a few million.
constexpr size_t kMaxPlistNodes = size_t{32} << 20;

// Null when the bytes may be parsed; else the reason (a text of read_problem.h). Malformed input
// that the parser rejects by itself passes.
const char* BinaryPlistProblem(const unsigned char* data, size_t size);
const char* XmlPlistProblem(const char* data, size_t size);

#endif
