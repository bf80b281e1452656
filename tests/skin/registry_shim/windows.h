// The few Windows declarations the skin library's registry uses, over the C
// heap, so that its table can be checked natively. The heap can be told to
// refuse from the n-th allocation on, as a process heap does when memory runs
// out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

struct HWND__;
using HWND = HWND__*;
using LRESULT = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using UINT = unsigned;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HANDLE = void*;
using DWORD = unsigned long;
using SIZE_T = std::size_t;
using BOOL = int;
inline constexpr DWORD HEAP_ZERO_MEMORY = 0x08;

namespace registry_shim {
inline long allocationsLeft = -1;  // negative: no limit
}

inline HANDLE GetProcessHeap() { return nullptr; }

inline void* HeapAlloc(HANDLE, DWORD flags, SIZE_T size) {
  if (registry_shim::allocationsLeft == 0) return nullptr;
  if (registry_shim::allocationsLeft > 0) --registry_shim::allocationsLeft;
  return (flags & HEAP_ZERO_MEMORY) != 0 ? std::calloc(1, size) : std::malloc(size);
}

inline BOOL HeapFree(HANDLE, DWORD, void* block) {
  std::free(block);
  return 1;
}
