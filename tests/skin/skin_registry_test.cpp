// The skin library's window registry against a plain map: any sequence of
// windows noted and forgotten must leave every noted window found with its
// own state, every other one not found, and a walk that meets each noted
// window once. Handles are made the ways a window manager hands them out
// (consecutive indices, generations in the high bits, every 2^k apart), which
// is where a weak hash or a wrong removal shows.
#include "skin_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using vantrelle::skin::FindWindowState;
using vantrelle::skin::ForEachRegisteredWindow;
using vantrelle::skin::Kind;
using vantrelle::skin::RegisterWindow;
using vantrelle::skin::UnregisterWhere;
using vantrelle::skin::UnregisterWindow;
using vantrelle::skin::WindowState;

HWND Handle(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

struct Noted {
  WindowState* state;
  Kind kind;
};

// Checks the registry against the model: states, kinds, absences, the walk.
void ExpectMatches(const std::map<HWND, Noted>& model, const std::vector<HWND>& absent) {
  for (const auto& [hwnd, noted] : model) {
    WindowState* found = FindWindowState(hwnd);
    ASSERT_EQ(found, noted.state) << "window " << hwnd;
    ASSERT_EQ(found->kind, noted.kind);
  }
  for (HWND hwnd : absent) {
    if (model.count(hwnd) == 0) {
      ASSERT_EQ(FindWindowState(hwnd), nullptr) << "window " << hwnd;
    }
  }
  std::multiset<HWND> walked;
  ForEachRegisteredWindow([&](HWND hwnd) { walked.insert(hwnd); });
  ASSERT_EQ(walked.size(), model.size());
  for (const auto& entry : model) ASSERT_EQ(walked.count(entry.first), 1u);
}

void ForgetAll() {
  UnregisterWhere([](HWND, const WindowState&) { return true; });
}

struct HandlePattern {
  const char* name;
  std::uintptr_t (*make)(int i);
};

const HandlePattern kPatterns[] = {
    {"consecutive even", [](int i) -> std::uintptr_t { return 0x10020 + 2 * i; }},
    {"generation bits", [](int i) -> std::uintptr_t { return (0x20 + 2 * (i % 40)) | ((i / 40 + 1) << 16); }},
    {"4 KiB apart", [](int i) -> std::uintptr_t { return 0x100000 + 0x1000 * i; }},
    {"64 KiB apart", [](int i) -> std::uintptr_t { return 0x10000 * (i + 1); }},
    {"high half", [](int i) -> std::uintptr_t {
       return static_cast<std::uintptr_t>(static_cast<std::uint64_t>(i + 1) << (sizeof(void*) == 8 ? 32 : 20));
     }},
};

TEST(SkinRegistry, MatchesAMapThroughRandomNotingAndForgetting) {
  for (const HandlePattern& pattern : kPatterns) {
    SCOPED_TRACE(pattern.name);
    std::mt19937 random(12345);
    std::map<HWND, Noted> model;
    std::vector<HWND> pool;
    for (int i = 0; i < 300; ++i) pool.push_back(Handle(pattern.make(i)));
    for (int step = 0; step < 4000; ++step) {
      const HWND hwnd = pool[random() % pool.size()];
      // Mostly noting early on, so the table grows past several sizes; then
      // as much forgetting, so runs are cut and pulled back.
      const bool note = random() % 100 < (step < 1500 ? 75u : 45u);
      if (note) {
        const auto kind = static_cast<Kind>(random() % 6);
        WindowState* state = RegisterWindow(hwnd, kind);
        if (model.count(hwnd) != 0) {
          ASSERT_EQ(state, nullptr) << "noted twice";
        } else {
          ASSERT_NE(state, nullptr);
          model[hwnd] = {state, kind};
        }
      } else {
        UnregisterWindow(hwnd);
        model.erase(hwnd);
      }
      if (step % 50 == 0) ExpectMatches(model, pool);
    }
    ExpectMatches(model, pool);
    ForgetAll();
    ExpectMatches({}, pool);
  }
}

TEST(SkinRegistry, StatesKeepTheirAddressWhileTheTableGrowsAndShrinks) {
  std::map<HWND, Noted> model;
  for (int i = 0; i < 500; ++i) {
    const HWND hwnd = Handle(0x10020 + 2 * i);
    WindowState* state = RegisterWindow(hwnd, Kind::kRadio);
    ASSERT_NE(state, nullptr);
    state->hot = true;  // what a subclass writes through the pointer it holds
    model[hwnd] = {state, Kind::kRadio};
  }
  for (int i = 0; i < 500; i += 3) {
    UnregisterWindow(Handle(0x10020 + 2 * i));
    model.erase(Handle(0x10020 + 2 * i));
  }
  ExpectMatches(model, {});
  for (const auto& entry : model) EXPECT_TRUE(FindWindowState(entry.first)->hot);
  ForgetAll();
}

TEST(SkinRegistry, UnregisterWhereForgetsExactlyThoseReleased) {
  std::map<HWND, Noted> model;
  std::vector<HWND> all;
  for (int i = 0; i < 200; ++i) {
    const HWND hwnd = Handle(0x10000 * (i + 1));  // long runs of shared homes
    const Kind kind = i % 3 == 0 ? Kind::kEdit : Kind::kPushButton;
    model[hwnd] = {RegisterWindow(hwnd, kind), kind};
    all.push_back(hwnd);
  }
  static std::set<HWND> asked;
  asked.clear();
  // A window someone else subclassed after us is kept: here, the edit boxes.
  UnregisterWhere([](HWND hwnd, const WindowState& state) {
    asked.insert(hwnd);
    return state.kind != Kind::kEdit;
  });
  EXPECT_EQ(asked.size(), all.size()) << "every noted window is asked";
  std::erase_if(model, [](const auto& entry) { return entry.second.kind != Kind::kEdit; });
  ExpectMatches(model, all);
  ForgetAll();
  ExpectMatches({}, all);
}

TEST(SkinRegistry, RefusesWithoutLosingAnythingWhenMemoryRunsOut) {
  // Each window is first refused, with the heap refusing at once (the larger
  // table, where one is due, or else the state) and then from the second
  // allocation on; then noted. 600 windows take the table through several
  // sizes, whatever size earlier cases left it at.
  std::map<HWND, Noted> model;
  std::vector<HWND> all;
  for (int i = 0; i < 600; ++i) {
    const HWND hwnd = Handle(0x10020 + 2 * i);
    all.push_back(hwnd);
    for (long left : {0L, 1L}) {
      registry_shim::allocationsLeft = left;
      WindowState* state = RegisterWindow(hwnd, Kind::kLabel);
      registry_shim::allocationsLeft = -1;
      if (state != nullptr) {  // only the state was asked for, and the heap gave it
        ASSERT_EQ(left, 1L);
        UnregisterWindow(hwnd);
      }
      ExpectMatches(model, all);
    }
    WindowState* state = RegisterWindow(hwnd, Kind::kLabel);
    ASSERT_NE(state, nullptr);
    model[hwnd] = {state, Kind::kLabel};
  }
  ExpectMatches(model, all);
  ForgetAll();
}

TEST(SkinRegistry, NoWindowIsNeverNoted) {
  EXPECT_EQ(RegisterWindow(nullptr, Kind::kEdit), nullptr);
  EXPECT_EQ(FindWindowState(nullptr), nullptr);
  UnregisterWindow(nullptr);
  ExpectMatches({}, {Handle(0x10020)});
}

}  // namespace
