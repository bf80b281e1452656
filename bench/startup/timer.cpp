// Start-up timer: launches vantrelle.exe and the floor program alternately,
// N times each. Each launch is timed from CreateProcessW to the process's
// exit: the timer polls (every millisecond) for the program's window to be
// visible, closes it with WM_CLOSE at once, and waits for the process to end.
// The time to the visible window is kept too. Between launches it waits until
// every process that a launch left behind (the shell's handler of the address
// vantrelle.exe opens at close) has gone, so no launch pays for another's.
// Prints the medians with their range, and the ratios to the floor.
//   startup-timer.exe <runs> <vantrelle.exe> <floor.exe> [<another vantrelle.exe>...]
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "text_forms.h"
#include "unicode_text.h"
#include "window_definitions.h"

namespace {

struct Subject {
  const wchar_t* label;
  std::wstring exe;
  std::wstring className;
  std::wstring title;
  std::vector<double> shown;  // launch -> window visible, ms
  std::vector<double> exited;  // launch -> process ended, ms
};

struct Launch {
  double shown = -1;
  double exited = -1;
};

// The program's GBK texts in UTF-16, by the shared codec as the program does.
std::wstring Wide(std::string_view gbk) {
  const std::u16string utf16 = vantrelle::GbkToUtf16(gbk);
  return {utf16.begin(), utf16.end()};
}

double Now() {
  static const double ticksPerMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / ticksPerMs;
}

int CountProcesses() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) ++count;
  CloseHandle(snapshot);
  return count;
}

// Waits (up to 5 s) until no more processes run than at the baseline.
void Settle(int baseline) {
  const double start = Now();
  while (CountProcesses() > baseline && Now() - start < 5000) Sleep(5);
}

// One launch, or a negative time on failure.
Launch TimeOnce(const Subject& subject, int baseline) {
  Launch launch;
  std::wstring commandLine = L"\"" + subject.exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const double start = Now();
  if (!CreateProcessW(subject.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return launch;
  }
  for (;;) {
    HWND window = FindWindowW(subject.className.c_str(), subject.title.c_str());
    const double ms = Now() - start;
    if (window != nullptr && IsWindowVisible(window)) {
      launch.shown = ms;
      PostMessageW(window, WM_CLOSE, 0, 0);
      break;
    }
    if (ms > 20000 || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
    Sleep(1);
  }
  if (WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0) {
    if (launch.shown >= 0) launch.exited = Now() - start;
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  Settle(baseline);
  return launch;
}

// A program's file name with its directory's: "other0\\vantrelle.exe".
const wchar_t* ShortName(const wchar_t* path) {
  const wchar_t* name = path;
  for (const wchar_t* c = path; *c != L'\0'; ++c) {
    if (*c == L'\\' && std::wcschr(c + 1, L'\\') != nullptr) name = c + 1;
  }
  return name;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRow(const wchar_t* label, const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  std::printf("  %-16ls median %7.1f ms  (%.1f-%.1f)\n", label, Median(values), *low, *high);
}

long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::printf("usage: startup-timer <runs> <vantrelle.exe> <floor.exe> [<another vantrelle.exe>...]\n");
    return 2;
  }
  const int runs = std::max(1, _wtoi(argv[1]));
  const std::wstring windowClass = Wide(vantrelle::kWindowClass), title = Wide(vantrelle::MainWindow.title);
  // The floor first, then each build of the program (another build, such as
  // the one before a change, is timed in the same run, launch by launch).
  std::vector<Subject> subjects = {{ShortName(argv[3]), argv[3], L"VantrelleFloor", L"Floor", {}, {}}};
  for (int i = 2; i < argc; i += i == 2 ? 2 : 1) {
    subjects.push_back({ShortName(argv[i]), argv[i], windowClass, title, {}, {}});
  }
  // Warm-up launches, not counted (vantrelle.exe writes its skin library
  // beside itself on the first one; the first window program of a prefix
  // starts Wine's desktop process, which stays). The processes running
  // afterwards are the baseline every launch waits to come back to.
  GetDesktopWindow();
  for (Subject& subject : subjects) TimeOnce(subject, 1 << 30);
  Sleep(1000);
  const int baseline = CountProcesses();
  for (int i = 0; i < runs; ++i) {
    for (Subject& subject : subjects) {
      const Launch launch = TimeOnce(subject, baseline);
      if (launch.exited < 0) {
        std::printf("launch failed: %ls\n", subject.exe.c_str());
        return 1;
      }
      subject.shown.push_back(launch.shown);
      subject.exited.push_back(launch.exited);
    }
  }
  std::printf("runs: %d each, alternating, warm wineserver\n", runs);
  for (const Subject& subject : subjects) {
    std::printf("%ls (%lld bytes)\n", subject.label, FileSize(subject.exe));
    PrintRow(L"launch to exit", subject.exited);
    PrintRow(L"launch to shown", subject.shown);
  }
  // Against the floor: the ratio of the medians, and the spread of the
  // ratios of each pair of neighbouring launches.
  const auto ratio = [](const char* label, const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> pairs;
    for (std::size_t i = 0; i < a.size(); ++i) pairs.push_back(a[i] / b[i]);
    const auto [low, high] = std::minmax_element(pairs.begin(), pairs.end());
    std::printf("  ratio %-16s %.2f  (pairs: median %.2f, %.2f-%.2f)\n", label, Median(a) / Median(b),
                Median(pairs), *low, *high);
  };
  for (std::size_t k = 1; k < subjects.size(); ++k) {
    std::printf("%ls / %ls\n", subjects[k].label, subjects[0].label);
    ratio("launch to exit", subjects[k].exited, subjects[0].exited);
    ratio("launch to shown", subjects[k].shown, subjects[0].shown);
  }
  std::printf("target: launch to exit at most 1.20\n");
  return 0;
}
