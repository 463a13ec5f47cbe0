/*
 * Gathers text about the process and the machine for a crash report: its threads with their
 * descriptions, its loaded modules in base-address order, the processes by id, and processor,
 * memory and Windows version lines. Threads, modules and processes all come from Toolhelp
 * snapshots through the one Snapshot template. Thread descriptions and the version come from
 * functions looked up at run time, and each falls back to less text when its function is absent.
 */
#include "crash/system_info.h"

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <algorithm>
#include <utility>

#include "base/win32/wide_text.h"
#include "crash/win32/unique_handle.h"

namespace crash {
namespace {

// GetThreadDescription exists from Windows 10 1607 on: looked up when it is used.
std::string ThreadName(DWORD id) {
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  // Static: the lookup runs once, on the first call, and a null result leaves every thread name
  // empty.
  static const auto get = reinterpret_cast<GetDescription>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  if (!get) return {};
  const UniqueHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id));
  wchar_t* description = nullptr;
  // The system allocates the description; it is freed with LocalFree once it has been copied.
  if (!thread.Valid() || FAILED(get(thread.Get(), &description)) || !description) return {};
  std::string name = base::Narrow(description);
  LocalFree(description);
  return name;
}

// Thread 1234 named "worker" gives "1234 worker"; unnamed, it gives "1234".
std::string IdAndName(DWORD id, const std::string& name) {
  return name.empty() ? std::to_string(id) : std::to_string(id) + " " + name;
}

// Matches the Toolhelp First and Next functions, so one Snapshot serves threads, modules and
// processes.
template <typename Entry>
using Step = BOOL(WINAPI*)(HANDLE, Entry*);

// Every entry of a Toolhelp snapshot.
template <typename Entry>
std::vector<Entry> Snapshot(DWORD what, DWORD process, Step<Entry> first, Step<Entry> next) {
  std::vector<Entry> entries;
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(what, process));
  if (!snapshot.Valid()) return entries;
  Entry entry{};
  // dwSize must hold the entry's size before the first step; it is set again before each next
  // step.
  entry.dwSize = sizeof entry;
  for (BOOL more = first(snapshot.Get(), &entry); more; more = next(snapshot.Get(), &entry)) {
    entries.push_back(entry);
    entry.dwSize = sizeof entry;
  }
  return entries;
}

std::string WindowsVersion() {
  // GetVersionEx answers what the program's manifest claims; ntdll tells the truth.
  using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto get = reinterpret_cast<GetVersion>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // RtlGetVersion returns 0 on success; otherwise the line reads just "system: Windows".
  if (!get || get(&version) != 0) return "Windows";
  return "Windows " + std::to_string(version.dwMajorVersion) + "." +
         std::to_string(version.dwMinorVersion) + " build " + std::to_string(version.dwBuildNumber);
}

std::string Megabytes(DWORDLONG bytes) {
  // Whole megabytes, rounded down: 1,610,612,736 bytes gives "1536 MB".
  return std::to_string(bytes / (1024 * 1024)) + " MB";
}

std::string ProcessorName() {
  wchar_t name[128] = {};
  // The size is in bytes and holds one wchar_t back, 254 of 256, so the zeroed last character
  // stays a terminator.
  DWORD size = sizeof name - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                   L"ProcessorNameString", RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS) {
    // The hardware line then reads "cpu: " with no name.
    return {};
  }
  return base::Narrow(name);
}

}  // namespace

std::vector<std::string> ListThreads() {
  const DWORD self = GetCurrentProcessId();
  std::vector<std::string> threads;
  for (const THREADENTRY32& entry :
       Snapshot<THREADENTRY32>(TH32CS_SNAPTHREAD, 0, Thread32First, Thread32Next)) {
    // A thread snapshot lists the threads of all processes, so this filter keeps only this
    // process's threads.
    if (entry.th32OwnerProcessID != self) continue;
    threads.push_back(IdAndName(entry.th32ThreadID, ThreadName(entry.th32ThreadID)));
  }
  return threads;
}

std::string CurrentThread() {
  const DWORD id = GetCurrentThreadId();
  return IdAndName(id, ThreadName(id));
}

long long CurrentThreadId() {
  return GetCurrentThreadId();
}

std::vector<std::string> ListModules() {
  std::vector<std::pair<std::uintptr_t, std::string>> modules;
  for (const MODULEENTRY32W& entry : Snapshot<MODULEENTRY32W>(
           TH32CS_SNAPMODULE, GetCurrentProcessId(), Module32FirstW, Module32NextW)) {
    modules.emplace_back(reinterpret_cast<std::uintptr_t>(entry.modBaseAddr),
                         base::Narrow(entry.szExePath));
  }
  // Pairs compare the base address first, so the paths come out in load-address order.
  std::sort(modules.begin(), modules.end());
  std::vector<std::string> paths;
  for (auto& module : modules) paths.push_back(std::move(module.second));
  return paths;
}

std::vector<std::string> ListProcesses() {
  std::vector<std::pair<DWORD, std::string>> processes;
  for (const PROCESSENTRY32W& entry :
       Snapshot<PROCESSENTRY32W>(TH32CS_SNAPPROCESS, 0, Process32FirstW, Process32NextW)) {
    processes.emplace_back(entry.th32ProcessID, base::Narrow(entry.szExeFile));
  }
  // Sorted by process id, with the name breaking ties.
  std::sort(processes.begin(), processes.end());
  std::vector<std::string> lines;
  for (const auto& [id, name] : processes) lines.push_back(std::to_string(id) + " " + name);
  return lines;
}

std::vector<std::string> DescribeHardware() {
  std::vector<std::string> lines;
  lines.push_back("cpu: " + ProcessorName());
  SYSTEM_INFO system{};
  GetNativeSystemInfo(&system);
  lines.push_back("cores: " + std::to_string(system.dwNumberOfProcessors));
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  // The two memory lines are left out when the query fails; dwLength must be set before the call.
  if (GlobalMemoryStatusEx(&memory)) {
    lines.push_back("memory: " + Megabytes(memory.ullTotalPhys));
    lines.push_back("free memory: " + Megabytes(memory.ullAvailPhys));
  }
  lines.push_back("system: " + WindowsVersion());
  return lines;
}

}  // namespace crash
