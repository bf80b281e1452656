// Martian script back to plain text on Unicode text. A file of its own: the
// window never goes back, so its program does not link this map.
#include "code_point_maps.h"
#include "conversion_pairs.h"
#include "unicode_text.h"

namespace vantrelle {
namespace {

const code_points::Map& FormBackMap() {
  static code_points::Map map;  // static storage: zeroed, never on a stack
  static const bool built = (code_points::Build([](auto visit) { ForEachMartianFormBackPair(visit); }, map), true);
  (void)built;
  return map;
}

const code_points::Utf8Map& FormBackUtf8Map() {
  static code_points::Utf8Map utf8;
  static const bool built = (code_points::BuildUtf8(FormBackMap(), utf8), true);
  (void)built;
  return utf8;
}

}  // namespace

void FromMartianUtf16Into(std::u16string_view text, char16_t* out) {
  code_points::ConvertUtf16Into(FormBackMap(), text, out);
}

std::optional<std::size_t> AppendFromMartianValidUtf8(std::string_view text, std::string& out) {
  return code_points::AppendConvertedValidUtf8(FormBackUtf8Map(), text, out);
}

}  // namespace vantrelle
