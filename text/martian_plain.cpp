// Martian script back to plain text on Unicode text. A file of its own: the
// window never goes back, so its program does not link this map.
#include "code_point_maps.h"
#include "conversion_pairs.h"
#include "unicode_text.h"

namespace vantrelle {
namespace {

// Built from the Martian map: a row is in use where that map gives its glyph.
const code_points::Map& BackMap() {
  static code_points::Map map;  // static storage: zeroed, never on a stack
  static const bool built = [] {
    const code_points::Map& martian = code_points::MapOf(Conversion::Martian);
    const auto gives = [&martian](unsigned char lead, unsigned char trail, unsigned char toLead,
                                  unsigned char toTrail) {
      return martian[DecodeGbkChar(lead, trail)] == DecodeGbkChar(toLead, toTrail);
    };
    code_points::Build([&gives](auto visit) { ForEachMartianBackPair(gives, visit); }, map);
    return true;
  }();
  (void)built;
  return map;
}

const code_points::Utf8Map& BackUtf8Map() {
  static code_points::Utf8Map utf8;
  static const bool built = (code_points::BuildUtf8(BackMap(), utf8), true);
  (void)built;
  return utf8;
}

}  // namespace

void FromMartianUtf16Into(std::u16string_view text, char16_t* out) {
  code_points::ConvertUtf16Into(BackMap(), text, out);
}

std::optional<std::size_t> AppendFromMartianValidUtf8(std::string_view text, std::string& out) {
  return code_points::AppendConvertedValidUtf8(BackUtf8Map(), text, out);
}

}  // namespace vantrelle
