// The call graph's records, shared by the recording and placement
// (callgraph.cpp) and the writing of the overlay area and the dispatch
// routine (overlay.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "symt/symt.h"

namespace vantor {

inline constexpr int kGraphFunctions = 512;
inline constexpr int kGraphCalls = 4096;
inline constexpr int kGraphParams = 32;

struct GraphFunction {
    char name[kNameSize];
    bool defined;        // its body was compiled
    bool overlaid;       // parameters and locals in cells
    bool interrupt;      // an interrupt routine: a root
    int bank;            // register bank of "using", 0 for none
    bool addressTaken;   // its address is used other than to call it
    bool callsIndirect;  // calls through a pointer
    long begin, end;     // its text in the overlay map's file
    int extent;          // bytes of its area
    int offset;          // its place from the overlay's start
    int root;            // first root that reaches it, -1 for none
    int mark;            // depth-first search: 0 new, 1 on the path, 2 done
    int reached;         // last root whose search reached it
    int paramCount;      // parameters (with their sizes) of a definition
    unsigned char paramSize[kGraphParams];
};

struct GraphCall {
    int from;
    int to;
};

extern GraphFunction functions[kGraphFunctions];
extern int functionCount;
extern GraphCall calls[kGraphCalls];
extern int callCount;
// Bytes of the argument area of calls through pointers (0: none made).
extern int indirectArgBytes;
// Too many functions or calls to keep: no two areas overlap then.
extern bool overflowed;

// The function of that name, or -1.
int findFunction(std::string_view name);
// Places every function's area (its extent measured already) by the
// graph, with the warnings; names each root's deepest chain of calls.
void placeAreas();
// "; deepest call chain: ..." lines of the last placement.
const std::string& chainComments();

} // namespace vantor
