// The GBK walk built with SSE2, for the 32-bit x86 build: conversions.cpp
// calls it where the CPU has SSE2 and its portable walk elsewhere. This file
// alone is compiled with -msse2 (text/CMakeLists.txt).
#include "pair_walk.h"

namespace vantrelle {

std::size_t WalkPairsSse2(const unsigned char* in, std::size_t size, unsigned char* to, const PairTable& table) {
  return WalkPairs<Sse2Block>(in, size, to, table);
}

}  // namespace vantrelle
