/*
 * Joins texts end to end into one string, sized once from the sum of their lengths.
 */
#include "gbk_text.h"

#include <cstring>

namespace vantrelle {

std::string JoinTexts(std::initializer_list<std::string_view> parts) {
  std::size_t length = 0;
  for (std::string_view part : parts) length += part.size();
  std::string joined(length, '\0');
  char* out = joined.data();
  for (std::string_view part : parts) {
    // An empty part's data() may be null, which memcpy must not be given.
    if (!part.empty()) std::memcpy(out, part.data(), part.size());
    out += part.size();
  }
  return joined;
}

}  // namespace vantrelle
