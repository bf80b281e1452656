// What fault-hook.dll does, shared by the library and the driver that
// expects its effects.
#pragma once

#include <cstdint>

namespace e2e {

// The text length that 标签3 reports under the huge-label fault: more
// characters than this build's address space can hold (2^60 in a 64-bit
// build; 2^30 - 1 in a 32-bit one, whose LRESULT has 32 bits).
inline constexpr std::uintptr_t kHugeLabelLength =
    sizeof(void*) == 8 ? static_cast<std::uintptr_t>(std::uint64_t{1} << 60) : std::uintptr_t{0x3FFFFFFF};

}  // namespace e2e
