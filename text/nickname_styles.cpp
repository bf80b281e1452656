// Nickname decoration: the twenty styles (generated from
// tools/data/nickname_styles.txt) and the joining of prefix, nickname and suffix.
#include "text_services.h"

namespace vantrelle {

using namespace std::string_view_literals;

#include "generated/nickname_styles.h"

std::string DecorateNickname(const NicknameStyle& style, std::string_view nickname) {
  return JoinTexts({style.prefix, nickname, style.suffix});
}

}  // namespace vantrelle
