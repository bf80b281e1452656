// The skin's own steps, measured inside one process so that the start of a
// process, which dwarfs them, is left out: the program's main window, built by
// the program's builder from its definitions, repainted whole again and again
// with the system's look and under each library given. Each round repaints
// the plain window, then for each library loads it, attaches catalogue skin 4
// (the program's), repaints, and unloads it (which takes the skin off), so
// that the ways are measured side by side, round by round.
//   startup-paint.exe <rounds> <SkinH_EL.dll>...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "generated/skin_catalogue.h"
#include "timing.h"
#include "window_builder.h"
#include "window_definitions.h"

namespace {

using vantrelle::bench::Median;
using vantrelle::bench::Now;

void RunNoAction(vantrelle::ActionId, const vantrelle::WindowView&, vantrelle::WindowSet&) {}

// The whole window painted again, every control included, before returning.
double Repaint(HWND window) {
  const double start = Now();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return Now() - start;
}

// A library's file name with its directory's: "other0\\SkinH_EL.dll".
std::wstring ShortName(const std::wstring& path) {
  const std::size_t last = path.find_last_of(L'\\');
  if (last == std::wstring::npos || last == 0) return path;
  const std::size_t before = path.find_last_of(L'\\', last - 1);
  return before == std::wstring::npos ? path : path.substr(before + 1);
}

void PrintRow(const char* what, const std::wstring& who, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("  %-18s %-22ls median %6.2f ms  (%.2f-%.2f)\n", what, who.c_str(), Median(values), values.front(),
              values.back());
}

using AttachRes = int(__stdcall*)(const unsigned char*, int, const char*, int, int, int);

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: startup-paint <rounds> <SkinH_EL.dll>...\n");
    return 2;
  }
  const int rounds = std::max(1, _wtoi(argv[1]));
  vantrelle::WindowSet windows(RunNoAction);
  const HWND window = windows.Open(vantrelle::MainWindow).handle;
  if (window == nullptr) return 1;
  const auto& skin = vantrelle::skin::kSkinCatalogue[4 - 1];

  const int libraries = argc - 2;
  std::vector<double> plain;
  std::vector<std::vector<double>> skinned(libraries), attached(libraries);
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms up, uncounted
    const double plainMs = Repaint(window);
    if (round > 0) plain.push_back(plainMs);
    for (int k = 0; k < libraries; ++k) {
      const double start = Now();
      HMODULE library = LoadLibraryW(argv[2 + k]);
      auto attach = library == nullptr ? nullptr
                                       : reinterpret_cast<AttachRes>(reinterpret_cast<void*>(
                                             GetProcAddress(library, "SkinH_AttachRes")));
      if (attach == nullptr) {
        std::printf("cannot use %ls\n", argv[2 + k]);
        return 1;
      }
      attach(skin.data, static_cast<int>(skin.size), "", 0, 0, 0);
      const double attachMs = Now() - start;
      const double skinnedMs = Repaint(window);
      FreeLibrary(library);
      if (round > 0) {
        attached[k].push_back(attachMs);
        skinned[k].push_back(skinnedMs);
      }
    }
  }
  std::printf("rounds: %d, each way in turn in every round; one process\n", rounds);
  PrintRow("plain repaint", L"(system's look)", plain);
  for (int k = 0; k < libraries; ++k) {
    PrintRow("load and attach", ShortName(argv[2 + k]), attached[k]);
    PrintRow("skinned repaint", ShortName(argv[2 + k]), skinned[k]);
  }
  DestroyWindow(window);
  return 0;
}
