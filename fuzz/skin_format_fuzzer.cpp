// Feeds arbitrary bytes to the skin parser that SkinH_EL.dll runs on the
// caller's data, the very parser the library links. Each input is parsed
// twice: as it came, which exercises the checksum test and what stands
// before it, and with its checksum made right, so that mutated blocks also
// reach the field walk behind the test. Besides the sanitizers' checks, an
// accepted block must give a theme within the bounds the painters rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "skin_format.h"

namespace {

using namespace vantrelle::skin;

void CheckAccepted(const unsigned char* data, std::size_t size) {
  Theme theme;
  if (ParseSkin(data, size, theme) != ParseError::kNone) return;
  const Metrics& m = theme.metrics;
  const bool named = std::memchr(theme.name, 0, sizeof theme.name) != nullptr && theme.name[0] != 0;
  if (!named || size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0 ||
      m.cornerRadius > 12 || m.borderWidth < 1 || m.borderWidth > 3 || m.radioSize < 9 ||
      m.radioSize > 15 || (m.flags & ~kKnownFlags) != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckAccepted(data, size);
  if (size < kHeaderSize) return 0;
  // An exactly sized copy, so AddressSanitizer still sees a read past the end.
  const auto fixed = std::make_unique<unsigned char[]>(size);
  std::memcpy(fixed.get(), data, size);
  const std::uint32_t crc = Crc32(fixed.get() + kHeaderSize, size - kHeaderSize);
  for (int k = 0; k < 4; ++k) fixed[kChecksumOffset + k] = static_cast<unsigned char>(crc >> (8 * k));
  CheckAccepted(fixed.get(), size);
  return 0;
}
