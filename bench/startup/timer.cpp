// Start-up timer: launches the probe builds of vantrelle.exe, of the fair
// floor and of the one-window floor (and of any other build of the program)
// in turn, N times each. Each launch is timed from CreateProcessW to:
//   shown    the probe's "shown" event (a top-level window made visible)
//   painted  its "painted" event (every visible window and control painted)
//   exit     the end of the process, after the timer asked the window to
//            close (WM_CLOSE) once it was painted.
// The timer waits on those events and on the process, and looks at nothing
// while the program starts, so it takes no processor time from it. After the
// close request it reads a few pixels of the window's place on the screen
// every millisecond until the screen shows what it showed before the launch:
//   close to gone  the close request to the window gone from the screen.
// Between launches it waits until every process that a launch left behind
// (the shell's handler of the address vantrelle.exe opens at close) has
// gone, so no launch pays for another's. Prints the medians with their range,
// the ratios to both floors and, on a line of its own, the program's ratio
// to the fair floor, launch to painted.
//   startup-timer.exe <runs> <program> <fair floor> <floor> [<another program>...]
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "timing.h"

namespace {

using vantrelle::bench::Median;
using vantrelle::bench::Now;

struct Subject {
  std::wstring exe;
  std::vector<double> shown, painted, exited, gone;  // ms
};

struct Launch {
  double shown = -1, painted = -1, exited = -1, gone = -1;
};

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

// The screen as it was before any launch, to tell when a window has left it.
class EmptyScreen {
 public:
  EmptyScreen() : screen_(GetDC(nullptr)) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    copy_ = CreateCompatibleDC(screen_);
    bitmap_ = CreateCompatibleBitmap(screen_, width, height);
    SelectObject(copy_, bitmap_);
    BitBlt(copy_, 0, 0, width, height, screen_, 0, 0, SRCCOPY);
  }
  ~EmptyScreen() {
    DeleteDC(copy_);
    DeleteObject(bitmap_);
    ReleaseDC(nullptr, screen_);
  }
  EmptyScreen(const EmptyScreen&) = delete;
  EmptyScreen& operator=(const EmptyScreen&) = delete;

  // How many of the points the screen shows as it did before.
  int AsBefore(const POINT* points, int count) const {
    int same = 0;
    for (int i = 0; i < count; ++i) {
      same += GetPixel(screen_, points[i].x, points[i].y) == GetPixel(copy_, points[i].x, points[i].y);
    }
    return same;
  }

 private:
  HDC screen_, copy_;
  HBITMAP bitmap_;
};

struct Found {
  DWORD process;
  HWND window;
};

BOOL CALLBACK FindShown(HWND window, LPARAM param) {
  auto& found = *reinterpret_cast<Found*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != found.process || !IsWindowVisible(window)) return TRUE;
  found.window = window;
  return FALSE;
}

// Waits for `event` or the process's end; the time from `start`, or -1.
double WaitFor(HANDLE event, HANDLE process, double start) {
  HANDLE handles[2] = {event, process};
  return WaitForMultipleObjects(2, handles, FALSE, 20000) == WAIT_OBJECT_0 ? Now() - start : -1;
}

// One launch; a negative time where a step was not reached.
Launch TimeOnce(const Subject& subject, int baseline, const EmptyScreen& empty) {
  static int launches = 0;
  wchar_t name[96];
  std::swprintf(name, 96, L"VantrelleStartup-%lu-%d", GetCurrentProcessId(), ++launches);
  const std::wstring shownName = std::wstring(name) + L"-shown", paintedName = std::wstring(name) + L"-painted";
  HANDLE shownEvent = CreateEventW(nullptr, TRUE, FALSE, shownName.c_str());
  HANDLE paintedEvent = CreateEventW(nullptr, TRUE, FALSE, paintedName.c_str());
  SetEnvironmentVariableW(L"VANTRELLE_PROBE_EVENT", name);

  Launch launch;
  std::wstring commandLine = L"\"" + subject.exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const double start = Now();
  if (CreateProcessW(subject.exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    launch.shown = WaitFor(shownEvent, process.hProcess, start);
    if (launch.shown >= 0) launch.painted = WaitFor(paintedEvent, process.hProcess, start);
    Found found{process.dwProcessId, nullptr};
    if (launch.painted >= 0) EnumWindows(FindShown, reinterpret_cast<LPARAM>(&found));
    if (found.window != nullptr) {
      // Four points inside the window, where it covers what was there before.
      RECT r{};
      GetWindowRect(found.window, &r);
      const int w = r.right - r.left, h = r.bottom - r.top;
      const POINT points[4] = {{r.left + w / 2, r.top + h / 2}, {r.left + w / 4, r.top + h / 3},
                               {r.left + 3 * w / 4, r.top + 2 * h / 3}, {r.left + w / 3, r.top + 5 * h / 6}};
      const bool covered = empty.AsBefore(points, 4) <= 1;
      const double closing = Now();
      PostMessageW(found.window, WM_CLOSE, 0, 0);
      if (covered) {
        while (empty.AsBefore(points, 4) < 3 && Now() - closing < 5000 &&
               WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
          Sleep(1);
        }
        launch.gone = Now() - closing;
      }
    }
    if (WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0) {
      if (found.window != nullptr) launch.exited = Now() - start;
    } else {
      TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(shownEvent);
  CloseHandle(paintedEvent);
  Settle(baseline);
  return launch;
}

// A program's file name with its directory's: "other0\\startup-probe.exe".
const wchar_t* ShortName(const std::wstring& path) {
  const wchar_t* name = path.c_str();
  for (const wchar_t* c = path.c_str(); *c != L'\0'; ++c) {
    if (*c == L'\\' && std::wcschr(c + 1, L'\\') != nullptr) name = c + 1;
  }
  return name;
}

void PrintRow(const char* label, const std::vector<double>& values) {
  if (values.empty()) {
    std::printf("  %-22s -\n", label);
    return;
  }
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  std::printf("  %-22s median %7.1f ms  (%.1f-%.1f)\n", label, Median(values), *low, *high);
}

// The ratio of the medians, and the median and range of the ratios of each
// pair of neighbouring launches (the steadier figure on a shared machine).
void PrintRatio(const char* label, const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> pairs;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) pairs.push_back(a[i] / b[i]);
  const auto [low, high] = std::minmax_element(pairs.begin(), pairs.end());
  std::printf("  ratio %-16s %.2f  (pairs: median %.2f, %.2f-%.2f)\n", label, Median(a) / Median(b),
              Median(pairs), *low, *high);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) {
    std::printf("usage: startup-timer <runs> <program> <fair floor> <floor> [<another program>...]\n");
    return 2;
  }
  const int runs = std::max(1, _wtoi(argv[1]));
  std::vector<Subject> subjects;
  for (int i = 2; i < argc; ++i) subjects.push_back({argv[i], {}, {}, {}, {}});
  const EmptyScreen empty;
  // Warm-up launches, not counted (the program writes its skin library beside
  // itself on the first one; the first window program of a prefix starts
  // Wine's desktop process, which stays). The processes running afterwards
  // are the baseline every launch waits to come back to.
  for (Subject& subject : subjects) TimeOnce(subject, 1 << 30, empty);
  Sleep(1000);
  const int baseline = CountProcesses();
  for (int i = 0; i < runs; ++i) {
    for (Subject& subject : subjects) {
      const Launch launch = TimeOnce(subject, baseline, empty);
      if (launch.exited < 0) {
        std::printf("launch failed: %ls\n", subject.exe.c_str());
        return 1;
      }
      subject.shown.push_back(launch.shown);
      subject.painted.push_back(launch.painted);
      subject.exited.push_back(launch.exited);
      if (launch.gone >= 0) subject.gone.push_back(launch.gone);
    }
  }
  std::printf("runs: %d each, in turn, warm wineserver\n", runs);
  const char* const roles[] = {"program", "fair floor", "floor"};
  for (std::size_t k = 0; k < subjects.size(); ++k) {
    const Subject& subject = subjects[k];
    std::printf("%ls (%s)\n", ShortName(subject.exe), k < 3 ? roles[k] : "another program");
    PrintRow("launch to shown", subject.shown);
    PrintRow("launch to painted", subject.painted);
    PrintRow("launch to exit", subject.exited);
    PrintRow("close to gone", subject.gone);
  }
  const Subject& fair = subjects[1];
  const Subject& floor = subjects[2];
  for (std::size_t k = 0; k < subjects.size(); ++k) {
    if (k == 1 || k == 2) continue;
    for (const Subject* against : {&fair, &floor}) {
      std::printf("%ls / %ls\n", ShortName(subjects[k].exe), ShortName(against->exe));
      PrintRatio("launch to shown", subjects[k].shown, against->shown);
      PrintRatio("launch to painted", subjects[k].painted, against->painted);
      PrintRatio("launch to exit", subjects[k].exited, against->exited);
    }
  }
  std::printf("target: the program within 1.10 of the fair floor, launch to painted\n");
  std::printf("fair floor ratio (launch to painted): %.2f\n", Median(subjects[0].painted) / Median(fair.painted));
  return 0;
}
