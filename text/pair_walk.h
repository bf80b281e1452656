// The block walk shared by the GBK conversions (see conversions.cpp).
//
// In the 32-bit x86 build the walk is compiled twice: portable, in
// conversions.cpp, and with SSE2 in conversions_sse2.cpp, one of them chosen
// once from the CPU. So every function here has internal linkage on purpose:
// each file keeps its own copy, built for its own instruction set, and the
// linker can never let SSE2 code stand in for the portable code.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(VANTRELLE_PORTABLE_WALK)
#include <emmintrin.h>
#define VANTRELLE_SSE2_WALK 1
#endif

namespace vantrelle {

using PairCell = std::array<unsigned char, 2>;
using PairTable = std::array<PairCell, 256 * 256>;

constexpr std::size_t PairIndex(unsigned lead, unsigned trail) { return lead | trail << 8; }

// Converts `size` bytes of `in` into `to` by `table`. Returns `size`, or
// `size` - 1 when the last byte is a lead byte whose trail would come after
// it (that byte is still copied), so that a text may be walked in pieces.
using PairWalk = std::size_t (*)(const unsigned char* in, std::size_t size, unsigned char* to, const PairTable& table);

namespace {  // internal linkage: see the top of this file

// The walk reads the text in blocks of 16 bytes. Within a block, a byte is a
// lead byte when it is 0x80 or above and not the trail of the byte before it.
// Since a byte below 0x80 is never a lead byte, the pairing starts afresh
// after every one of them: in each run of consecutive high bytes, the lead
// bytes are the first, third, fifth... of the run. That rule is computed on
// the block's high-bit mask with a few integer operations (LeadBytes), and
// the block's pairs are converted in eight fixed slots (ConvertPairsOfBlock),
// so the walk branches only on the kind of block, never on the bytes
// themselves, and the table look-ups of a block do not wait on each other.
// A block of high bytes only (the text of Chinese) has its eight pairs at
// fixed places and is converted without the mask.
constexpr unsigned kBlock = 16;
constexpr std::uint32_t kAllHigh = (1u << kBlock) - 1;

// Bit k set when byte k of the block is 0x80 or above; and the block copied.
struct PortableBlock {
  static std::uint32_t HighBytes(const unsigned char* block) {
    std::uint32_t mask = 0;
    for (unsigned k = 0; k < kBlock; ++k) mask |= static_cast<std::uint32_t>(block[k] >> 7) << k;
    return mask;
  }
  static void Copy(unsigned char* to, const unsigned char* from) { std::memcpy(to, from, kBlock); }
};

#ifdef VANTRELLE_SSE2_WALK
struct Sse2Block {
  static std::uint32_t HighBytes(const unsigned char* block) {
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block))));
  }
  static void Copy(unsigned char* to, const unsigned char* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
  }
};
#endif

// The lead bytes among the high bytes `high`. A run of high bytes starting
// at an even bit has its lead bytes on the even bits, one starting at an odd
// bit on the odd bits. Adding the odd starts to `high` carries each such run
// out of itself and leaves the even-start runs in place, which splits the two.
constexpr std::uint32_t LeadBytes(std::uint32_t high) {
  constexpr std::uint32_t kEvenBits = 0x55555555u;
  const std::uint32_t starts = high & ~(high << 1);
  const std::uint32_t evenRuns = high & (high + (starts & ~kEvenBits));
  const std::uint32_t oddRuns = high & ~evenRuns;
  return (evenRuns & kEvenBits) | (oddRuns & ~kEvenBits);
}

void ConvertPair(const unsigned char* in, unsigned char* to, const PairTable& table) {
  std::memcpy(to, table[PairIndex(in[0], in[1])].data(), 2);
}

// Converts the pairs whose lead bytes are the bits of `pairs` (not zero),
// bit k standing for byte `first` + k. Pairs never share a byte, so a block
// has at most eight: all eight slots are always converted, the empty ones by
// converting the block's last pair once more, which writes what it wrote
// already. Mixed text changes between one- and two-byte characters every few
// characters, and a loop over the pairs, whose count cannot be foreseen,
// mispredicts its exit in most blocks; eight fixed slots cost fewer cycles.
void ConvertPairsOfBlock(const unsigned char* in, unsigned char* to, std::size_t first, std::uint32_t pairs,
                         const PairTable& table) {
  const std::uint32_t last = std::bit_floor(pairs);
  std::size_t at[8];
  for (std::size_t& slot : at) {
    // `first` is one before the block, and wraps below zero for the first
    // block, whose bit 0 is never set; the sum does not.
    slot = first + static_cast<std::size_t>(std::countr_zero(pairs | last));
    pairs &= pairs - 1;
  }
  for (const std::size_t slot : at) ConvertPair(in + slot, to + slot, table);
}

// One pass from the first byte to the last; the output has the input's length.
template <class Block>
std::size_t WalkPairs(const unsigned char* in, std::size_t size, unsigned char* to, const PairTable& table) {
  std::size_t i = 0;
  // 1 when the last byte of the previous block is a lead byte. Its pair is
  // written with this block, once the block's copy can no longer overwrite
  // the trail, and its trail (this block's first byte) is no lead byte.
  std::uint32_t pending = 0;
  for (; i + kBlock <= size; i += kBlock) {
    Block::Copy(to + i, in + i);
    const std::uint32_t allHigh = Block::HighBytes(in + i);
    if (allHigh == kAllHigh) {
      // Pairs at every other byte from the pending lead or the block's
      // first byte; a pending lead stays pending (byte 15 leads again).
      const std::size_t first = i - pending;
      for (std::size_t k = 0; k < kBlock; k += 2) ConvertPair(in + first + k, to + first + k, table);
      continue;
    }
    const std::uint32_t leads = LeadBytes(allHigh & ~pending);
    // Pairs to write, as bits over the bytes from i - 1: the pending one,
    // then this block's, except a lead byte in its last byte.
    const std::uint32_t pairs = pending | ((leads << 1) & kAllHigh);
    pending = leads >> (kBlock - 1);
    if (pairs == 0) continue;  // no pair to convert: the copy is the block
    ConvertPairsOfBlock(in, to, i - 1, pairs, table);
  }
  // The last few bytes, one character at a time, from a pending lead byte.
  i -= pending;
  while (i < size) {
    if (in[i] >= 0x80) {
      if (i + 1 == size) {
        to[i] = in[i];  // a lead byte without its trail
        return i;
      }
      ConvertPair(in + i, to + i, table);
      i += 2;
    } else {
      to[i] = in[i];
      ++i;
    }
  }
  return size;
}

}  // namespace
}  // namespace vantrelle
