// The window definitions as data: which radio button selects which nickname
// style. The twenty buttons of 分组框16 select the twenty styles of
// NicknameStyleTable in the order of their names, 单选框4 to 单选框23, whose
// ids fall by one from 0x16010019; the grid shows them in another order.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bytes.h"
#include "text_services.h"
#include "window_definitions.h"

namespace vantrelle {
namespace {

TEST(WindowDefinitions, EveryStyleHasItsOwnRadioButtonInTheStyleGroup) {
  std::set<std::uint32_t> seen;
  for (std::size_t style = 1; style <= kNicknameStyleCount; ++style) {
    SCOPED_TRACE("style " + std::to_string(style));
    const ControlDefinition* button = FindStyleButton(MainWindow, style);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind, ControlKind::RadioButton);
    EXPECT_EQ(button->parentId, id::GroupBox16);
    EXPECT_EQ(button->name, test::FromHex("B5 A5 D1 A1 BF F2") + std::to_string(style + 3));  // 单选框N
    EXPECT_EQ(button->id, id::RadioButton4 - (style - 1));
    EXPECT_TRUE(seen.insert(button->id).second);
  }
  EXPECT_EQ(FindStyleButton(MainWindow, 0), nullptr);
  EXPECT_EQ(FindStyleButton(MainWindow, kNicknameStyleCount + 1), nullptr);
}

TEST(WindowDefinitions, OnlyTheStyleButtonsSelectAStyle) {
  for (const WindowDefinition* window : {&MainWindow, &PromoWindow}) {
    for (const ControlDefinition& control : window->controls) {
      const bool styleButton = window == &MainWindow && control.kind == ControlKind::RadioButton;
      EXPECT_EQ(control.style != 0, styleButton) << test::ToHex(control.name);
    }
  }
}

}  // namespace
}  // namespace vantrelle
