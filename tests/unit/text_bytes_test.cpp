// The bytes of every text the program shows or hands on: the names, titles,
// captions and fonts of its windows and the texts of its messages, checked
// against tests/data/text_bytes.txt, a listing taken from the hand-written
// headers the texts were first kept in. A text that changes by accident (a
// character GBK spells two ways, a lost CR LF, a trailing blank an editor
// dropped) fails here with its key; a text changed on purpose is changed in
// the listing too.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "bytes.h"
#include "generated/program_texts.h"
#include "platform_texts.h"
#include "skin_texts.h"
#include "window_definitions.h"

namespace vantrelle {
namespace {

using Listing = std::map<std::string, std::string>;  // key -> bytes

std::string IdKey(const WindowDefinition& window, std::uint32_t id, const char* field) {
  char number[16];
  std::snprintf(number, sizeof number, "%08X", id);
  return std::string(window.name) + "." + number + "." + field;
}

// What the program uses, under the keys of the listing.
Listing ProgramTexts() {
  Listing texts;
  for (const WindowDefinition* window : {&MainWindow, &PromoWindow}) {
    texts[IdKey(*window, window->id, "name")] = window->name;
    texts[IdKey(*window, window->id, "title")] = window->title;
    for (const ControlDefinition& control : window->controls) {
      texts[IdKey(*window, control.id, "name")] = control.name;
      texts[IdKey(*window, control.id, "caption")] = control.caption;
      if (!control.font.IsDefaultGuiFont()) texts[IdKey(*window, control.id, "font")] = control.font.face;
    }
  }
  const std::pair<const char*, std::string_view> constants[] = {
      {"kCopied", texts::kCopied},
      {"kCopyFailed", texts::kCopyFailed},
      {"kWindowNotBuilt", texts::kWindowNotBuilt},
      {"kControlNotBuilt", texts::kControlNotBuilt},
      {"PromoAddress", texts::PromoAddress},
      {"kInfoTitle", texts::kInfoTitle},
      {"kErrorTitle", texts::kErrorTitle},
      {"kErrorHeading", texts::kErrorHeading},
      {"kErrorCodeLine", texts::kErrorCodeLine},
      {"kErrorMessageLine", texts::kErrorMessageLine},
      {"kAllocationFailed", texts::kAllocationFailed},
      {"kSkinLibraryName", texts::kSkinLibraryName},
      {"kAttachFunctionName", texts::kAttachFunctionName},
      {"kMissingFunction", texts::kMissingFunction},
      {"kStackError", texts::kStackError},
  };
  for (const auto& [key, text] : constants) texts[std::string("texts::") + key] = text;
  return texts;
}

// Lines "key<TAB>hex bytes", optionally followed by "<TAB># glyphs" for the
// reader; '#' starts a comment line.
Listing ReadListing(const char* path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  Listing listing;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << "no tab in: " << line;
    if (tab == std::string::npos) continue;
    const auto comment = line.find('\t', tab + 1);
    const std::string key = line.substr(0, tab);
    EXPECT_TRUE(listing.emplace(key, test::FromHex(line.substr(tab + 1, comment - tab - 1))).second)
        << key << " listed twice";
  }
  return listing;
}

TEST(TextBytes, EveryTextKeepsItsBytes) {
  const Listing expected = ReadListing(VANTRELLE_TEXT_BYTES);
  const Listing actual = ProgramTexts();
  ASSERT_GT(expected.size(), 0u);
  for (const auto& [key, bytes] : expected) {
    const auto found = actual.find(key);
    if (found == actual.end()) {
      ADD_FAILURE() << key << " is listed but the program has no such text";
      continue;
    }
    EXPECT_EQ(test::ToHex(found->second), test::ToHex(bytes)) << key;
  }
  for (const auto& [key, bytes] : actual) {
    EXPECT_TRUE(expected.contains(key)) << key << " is not listed: " << test::ToHex(bytes);
  }
}

}  // namespace
}  // namespace vantrelle
