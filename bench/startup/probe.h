// Start-up probe: force-included (-include) into a copy of vantrelle.exe's
// sources and into the floor programs, never into vantrelle.exe itself. It
// notes the time of a few platform calls (the first of each name) as the
// program makes them, and at exit appends one line per note to the file named
// by VANTRELLE_PROBE_LOG:
//   <directory\program> <pid> <note> <ms since the process was created>
// so that a start-up can be cut into steps without a tracer slowing it.
//
// It also tells the start-up timer, through two named events, the moments
// every program reaches the same way:
//   shown    ShowWindow has made a top-level window visible;
//   painted  a window is visible and no visible window of the thread, nor any
//            of their controls, has a part left to paint: every one has
//            handled its first WM_PAINT.
// The events are <VANTRELLE_PROBE_EVENT>-shown and -painted, made by the
// timer; without that variable nothing is signalled.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace startup_probe {

struct Note {
  const char* name;
  ULONGLONG at;  // 100 ns units, system time
};

inline Note gNotes[64];
inline int gCount = 0;

inline ULONGLONG NowTicks() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

inline void Mark(const char* name, bool everyTime = false) {
  if (!everyTime) {
    for (int i = 0; i < gCount; ++i) {
      if (std::strcmp(gNotes[i].name, name) == 0) return;
    }
  }
  if (gCount < 64) gNotes[gCount++] = {name, NowTicks()};
}

inline void Write() {
  char path[MAX_PATH];
  if (GetEnvironmentVariableA("VANTRELLE_PROBE_LOG", path, MAX_PATH) == 0) return;
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
  const ULONGLONG start = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  char program[MAX_PATH] = "?";
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  // The program's name with its directory's, which tells apart two builds.
  const char* base = program;
  for (const char* c = program; *c != '\0'; ++c) {
    if (*c == '\\' && std::strchr(c + 1, '\\') != nullptr) base = c + 1;
  }
  FILE* log = std::fopen(path, "a");
  if (log == nullptr) return;
  for (int i = 0; i < gCount; ++i) {
    std::fprintf(log, "%s %lu %s %.2f\n", base, GetCurrentProcessId(), gNotes[i].name,
                 static_cast<double>(gNotes[i].at - start) / 10000.0);
  }
  std::fclose(log);
}

// Sets the timer's event <VANTRELLE_PROBE_EVENT>-<which>, if there is one.
inline void Signal(const char* which) {
  char name[160];
  const DWORD n = GetEnvironmentVariableA("VANTRELLE_PROBE_EVENT", name, 128);
  if (n == 0 || n >= 128) return;
  std::strcat(name, "-");
  std::strcat(name, which);
  if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, name)) {
    SetEvent(event);
    CloseHandle(event);
  }
}

inline bool gShown = false;
inline bool gPainted = false;

inline void AfterShow(HWND window) {
  if (gShown || GetAncestor(window, GA_ROOT) != window || !IsWindowVisible(window)) return;
  gShown = true;
  Mark("shown");
  Signal("shown");
}

// Stops the walk (and sets *pending) at a visible window with a part left to paint.
inline BOOL CALLBACK LeftToPaint(HWND window, LPARAM pending) {
  if (!IsWindowVisible(window) || !GetUpdateRect(window, nullptr, FALSE)) return TRUE;
  *reinterpret_cast<bool*>(pending) = true;
  return FALSE;
}

inline BOOL CALLBACK TopLevelLeftToPaint(HWND window, LPARAM pending) {
  if (!IsWindowVisible(window)) return TRUE;
  if (!LeftToPaint(window, pending)) return FALSE;
  EnumChildWindows(window, LeftToPaint, pending);
  return *reinterpret_cast<bool*>(pending) ? FALSE : TRUE;
}

// Looked at once a window is shown, after UpdateWindow and after each message
// dispatched, until everything is painted. The moment noted is the one before
// the look, which costs the same for the program and the fair floor.
inline void CheckPainted() {
  if (!gShown || gPainted) return;
  const ULONGLONG before = NowTicks();
  bool pending = false;
  EnumThreadWindows(GetCurrentThreadId(), TopLevelLeftToPaint, reinterpret_cast<LPARAM>(&pending));
  if (pending) return;
  gPainted = true;
  if (gCount < 64) gNotes[gCount++] = {"painted", before};
  Signal("painted");
}

template <class Result>
Result AfterPaint(Result result) {
  CheckPainted();
  return result;
}

// The first note: the program's own code begins (every DLL is attached).
struct Entry {
  Entry() {
    Mark("entry");
    std::atexit([] {
      Mark("exit");
      Write();
    });
  }
};
inline Entry gEntry;

}  // namespace startup_probe

// Each wrapped call notes its name just before it runs; a name ending in
// ".done" notes its return.
#define PROBE_AROUND(name, call) \
  (startup_probe::Mark(name), [&] { auto r_ = call; startup_probe::Mark(name ".done"); return r_; }())
#define PROBE_BEFORE(name, call) (startup_probe::Mark(name), call)
#define CreateWindowExW(...) PROBE_AROUND("CreateWindowExW", ::CreateWindowExW(__VA_ARGS__))
#define GetNextDlgTabItem(...) PROBE_AROUND("controls-built", ::GetNextDlgTabItem(__VA_ARGS__))
#define LoadLibraryW(...) PROBE_AROUND("LoadLibraryW", ::LoadLibraryW(__VA_ARGS__))
#define ShowWindow(window, ...) \
  [&] { HWND w_ = (window); auto shown_ = PROBE_AROUND("ShowWindow", ::ShowWindow(w_, __VA_ARGS__)); \
        startup_probe::AfterShow(w_); return shown_; }()
#define UpdateWindow(...) startup_probe::AfterPaint(PROBE_AROUND("UpdateWindow", ::UpdateWindow(__VA_ARGS__)))
#define DispatchMessageW(...) startup_probe::AfterPaint(::DispatchMessageW(__VA_ARGS__))
#define GetMessageW(...) PROBE_AROUND("GetMessageW", ::GetMessageW(__VA_ARGS__))
#define FindWindowExW(...) PROBE_AROUND("FindWindowExW", ::FindWindowExW(__VA_ARGS__))
#define ShellExecuteW(...) PROBE_AROUND("ShellExecuteW", ::ShellExecuteW(__VA_ARGS__))
#define PostQuitMessage(...) PROBE_BEFORE("PostQuitMessage", ::PostQuitMessage(__VA_ARGS__))
#define FreeLibrary(...) PROBE_AROUND("FreeLibrary", ::FreeLibrary(__VA_ARGS__))
