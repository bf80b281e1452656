// Linear probing in a power-of-two table kept at most half full; a removal
// shifts the entries behind it back, so no slot is ever a tombstone. The
// table and the states come from the process heap: the library keeps off the
// C++ runtime's heap so that it links small and never throws.
#include "skin_registry.h"

#include <cstdint>
#include <new>

namespace vantrelle::skin {
namespace {

struct Slot {
  HWND hwnd;  // nullptr: empty
  WindowState* state;
};

struct Table {
  Slot* slots = nullptr;
  unsigned capacity = 0;  // a power of two, or 0 before the first window
  unsigned count = 0;
  unsigned shift = 32;    // 32 - log2(capacity)
};
Table g;

constexpr unsigned kFirstCapacity = 64;

// Handles differ mostly in their low bits (an index, then a generation);
// Fibonacci hashing takes the product's top bits, which all of them move.
unsigned Home(HWND hwnd, const Table& t) {
  const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd));
  const auto folded = static_cast<std::uint32_t>(key ^ (key >> 32));
  return static_cast<unsigned>((static_cast<std::uint64_t>(folded * 2654435769u)) >> t.shift);
}

// The slot holding `hwnd`, or the empty slot where it would go.
unsigned Probe(const Table& t, HWND hwnd) {
  unsigned i = Home(hwnd, t);
  while (t.slots[i].hwnd != nullptr && t.slots[i].hwnd != hwnd) i = (i + 1) & (t.capacity - 1);
  return i;
}

Slot* NewSlots(unsigned capacity) {
  return static_cast<Slot*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(Slot) * capacity));
}

// Moves every entry into a table of `capacity` slots; false (and the table
// as it was) when memory is short.
bool Rehash(unsigned capacity) {
  unsigned shift = 32;
  for (unsigned c = capacity; c > 1; c >>= 1) --shift;
  Table grown{NewSlots(capacity), capacity, 0, shift};
  if (grown.slots == nullptr) return false;
  for (unsigned i = 0; i < g.capacity; ++i) {
    if (g.slots[i].hwnd == nullptr) continue;
    grown.slots[Probe(grown, g.slots[i].hwnd)] = g.slots[i];
    ++grown.count;
  }
  if (g.slots != nullptr) HeapFree(GetProcessHeap(), 0, g.slots);
  g = grown;
  return true;
}

// Empties slot `hole` and pulls back the entries of its run that would no
// longer be found past the gap.
void RemoveAt(unsigned hole) {
  const unsigned mask = g.capacity - 1;
  g.slots[hole] = {};
  --g.count;
  for (unsigned i = (hole + 1) & mask; g.slots[i].hwnd != nullptr; i = (i + 1) & mask) {
    const unsigned home = Home(g.slots[i].hwnd, g);
    // The entry stays unless its home lies cyclically in (hole, i].
    const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
    if (stays) continue;
    g.slots[hole] = g.slots[i];
    g.slots[i] = {};
    hole = i;
  }
}

void FreeState(WindowState* state) { HeapFree(GetProcessHeap(), 0, state); }

}  // namespace

WindowState* RegisterWindow(HWND hwnd, Kind kind) {
  if (hwnd == nullptr) return nullptr;
  if ((g.count + 1) * 2 > g.capacity && !Rehash(g.capacity == 0 ? kFirstCapacity : g.capacity * 2)) {
    return nullptr;
  }
  Slot& slot = g.slots[Probe(g, hwnd)];
  if (slot.hwnd != nullptr) return nullptr;
  void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(WindowState));
  if (block == nullptr) return nullptr;
  slot = {hwnd, new (block) WindowState{kind}};
  ++g.count;
  return slot.state;
}

WindowState* FindWindowState(HWND hwnd) {
  if (g.count == 0 || hwnd == nullptr) return nullptr;
  return g.slots[Probe(g, hwnd)].state;
}

void UnregisterWindow(HWND hwnd) {
  if (g.count == 0 || hwnd == nullptr) return;
  const unsigned i = Probe(g, hwnd);
  if (g.slots[i].hwnd == nullptr) return;
  WindowState* state = g.slots[i].state;
  RemoveAt(i);
  FreeState(state);
}

void UnregisterWhere(bool (*release)(HWND hwnd, const WindowState& state)) {
  // A removal pulls later entries back into the slot just emptied, so that
  // slot is looked at again. Entries pulled from the table's start into its
  // end were kept already; asking again gives the same answer.
  for (unsigned i = 0; i < g.capacity;) {
    Slot& slot = g.slots[i];
    if (slot.hwnd == nullptr || !release(slot.hwnd, *slot.state)) {
      ++i;
      continue;
    }
    WindowState* state = slot.state;
    RemoveAt(i);
    FreeState(state);
  }
}

int RegistrySlotCount() { return static_cast<int>(g.capacity); }

HWND RegisteredWindowAt(int slot) {
  return slot >= 0 && static_cast<unsigned>(slot) < g.capacity ? g.slots[slot].hwnd : nullptr;
}

}  // namespace vantrelle::skin
