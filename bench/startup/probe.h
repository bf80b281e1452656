// Start-up probe: force-included (-include) into a copy of vantrelle.exe's
// sources, never into vantrelle.exe itself. It notes the time of a few
// platform calls (the first of each name) as the program makes them, and at
// exit appends one line per note to the file named by VANTRELLE_PROBE_LOG:
//   <directory\program> <pid> <note> <ms since the process was created>
// so that a start-up can be cut into steps without a tracer slowing it.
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
#define ShowWindow(...) PROBE_AROUND("ShowWindow", ::ShowWindow(__VA_ARGS__))
#define UpdateWindow(...) PROBE_AROUND("UpdateWindow", ::UpdateWindow(__VA_ARGS__))
#define GetMessageW(...) PROBE_AROUND("GetMessageW", ::GetMessageW(__VA_ARGS__))
#define FindWindowExW(...) PROBE_AROUND("FindWindowExW", ::FindWindowExW(__VA_ARGS__))
#define ShellExecuteW(...) PROBE_AROUND("ShellExecuteW", ::ShellExecuteW(__VA_ARGS__))
#define PostQuitMessage(...) PROBE_BEFORE("PostQuitMessage", ::PostQuitMessage(__VA_ARGS__))
#define FreeLibrary(...) PROBE_AROUND("FreeLibrary", ::FreeLibrary(__VA_ARGS__))
