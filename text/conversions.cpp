// Martian script, its way back and Traditional characters share one walk:
// each replaces each double-byte character by a cell of a 256 x 256 pair
// table, built at compile time from the pairs of conversion_pairs.h. Cells
// that the tables do not name hold their own code, so the walk never needs to
// tell valid characters from invalid ones. The table is indexed by the two
// bytes as one little-endian 16-bit number, which on x86 is a single load;
// the cells of lead bytes below 0x80 are never read (they cost 64 KB of
// constant data per table, not cache).
#include "conversion_pairs.h"
#include "pair_walk.h"
#include "text_services.h"

namespace vantrelle {

#if defined(__i386__) && !defined(VANTRELLE_SSE2_WALK) && !defined(VANTRELLE_PORTABLE_WALK)
// The 32-bit x86 build must run on CPUs without SSE2; conversions_sse2.cpp
// has the same walk built with it, for the CPUs that have it.
std::size_t WalkPairsSse2(const unsigned char* in, std::size_t size, unsigned char* to, const PairTable& table);
#define VANTRELLE_CHOOSE_WALK 1
#endif

namespace {

constexpr PairTable IdentityPairs() {
  PairTable table{};
  for (unsigned lead = 0; lead <= 0xFF; ++lead)
    for (unsigned trail = 0; trail <= 0xFF; ++trail)
      table[PairIndex(lead, trail)] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
  return table;
}

// A pair table from the pairs of a conversion (conversion_pairs.h).
template <class ForEachPair>
constexpr PairTable BuildPairs(ForEachPair forEachPair) {
  PairTable table = IdentityPairs();
  forEachPair([&table](unsigned char lead, unsigned char trail, unsigned char toLead, unsigned char toTrail) {
    table[PairIndex(lead, trail)] = {toLead, toTrail};
  });
  return table;
}

constexpr PairTable kMartianPairs = BuildPairs([](auto visit) { ForEachMartianPair(visit); });
constexpr PairTable kTraditionalPairs = BuildPairs([](auto visit) { ForEachTraditionalPair(visit); });
constexpr PairTable kMartianBackPairs = BuildPairs([](auto visit) {
  ForEachMartianBackPair(
      [](unsigned char lead, unsigned char trail, unsigned char toLead, unsigned char toTrail) {
        const PairCell form = kMartianPairs[PairIndex(lead, trail)];
        return form[0] == toLead && form[1] == toTrail;
      },
      visit);
});

// The walk for this CPU, chosen once.
PairWalk Walk() {
#if defined(VANTRELLE_CHOOSE_WALK)
  static const PairWalk walk = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") ? WalkPairsSse2 : WalkPairs<PortableBlock>;
  }();
  return walk;
#elif defined(VANTRELLE_SSE2_WALK)
  return WalkPairs<Sse2Block>;
#else
  return WalkPairs<PortableBlock>;
#endif
}

void ConvertInto(std::string_view text, char* out, const PairTable& table) {
  Walk()(reinterpret_cast<const unsigned char*>(text.data()), text.size(), reinterpret_cast<unsigned char*>(out),
         table);
}

// The allocating forms walk the text in pieces into a small buffer that
// stays in the cache, and append each piece to a string reserved once: a
// std::string cannot be had uninitialized in C++20, and filling one first
// would write the whole result to memory twice.
std::string Converted(std::string_view text, const PairTable& table) {
  constexpr std::size_t kPiece = 8 * 1024;
  unsigned char piece[kPiece];
  std::string result;
  result.reserve(text.size());
  auto in = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    const std::size_t size = left < kPiece ? left : kPiece;
    const std::size_t walked = Walk()(in, size, piece, table);
    // A lead byte cut from its trail at the end of a piece starts the next
    // piece; at the end of the text it stays as it is.
    const std::size_t whole = size == left ? size : walked;
    result.append(reinterpret_cast<const char*>(piece), whole);
    in += whole;
    left -= whole;
  }
  return result;
}

}  // namespace

void ToMartianScriptInto(std::string_view text, char* out) { ConvertInto(text, out, kMartianPairs); }
std::string ToMartianScript(std::string_view text) { return Converted(text, kMartianPairs); }

void ToTraditionalInto(std::string_view text, char* out) { ConvertInto(text, out, kTraditionalPairs); }
std::string ToTraditional(std::string_view text) { return Converted(text, kTraditionalPairs); }

void FromMartianScriptInto(std::string_view text, char* out) { ConvertInto(text, out, kMartianBackPairs); }
std::string FromMartianScript(std::string_view text) { return Converted(text, kMartianBackPairs); }

}  // namespace vantrelle
