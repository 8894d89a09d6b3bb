/*
 * Gives each host folder its own mutex name and window class by hashing the folder path. claim()
 * takes the mutex; when another start already holds it, claim() looks for up to three seconds for
 * that start's window and posts it kRaiseMessage.
 */
#include "single_instance.h"

#include "text.h"

#include <cstdint>

namespace hostsim::win32 {

namespace {

// FNV-1a of the folder, case folded as Windows compares paths.
std::string folderKey(const std::string& path) {
  std::wstring folder = widen(path, CP_ACP);
  if (!folder.empty()) CharLowerBuffW(folder.data(), static_cast<DWORD>(folder.size()));
  // 64-bit FNV-1a offset basis and prime; each UTF-16 unit is mixed in as one value.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const wchar_t c : folder) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 0x100000001b3ULL;
  }
  // Sixteen hex digits plus the terminator fill the buffer exactly.
  char text[17];
  wsprintfA(text, "%08lx%08lx", static_cast<unsigned long>(hash >> 32),
            static_cast<unsigned long>(hash & 0xffffffffU));
  return text;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& folder) {
  const std::string key = folderKey(folder);
  mutexName_ = "Local\\MimittoHostsim-" + key;
  windowClass_ = "MimittoHostsim-" + key;
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::claim() {
  mutex_ = CreateMutexA(nullptr, TRUE, mutexName_.c_str());
  // When the mutex already exists, the call still returns a handle but does not give ownership.
  // That handle is closed, so this start holds nothing.
  if (mutex_ && GetLastError() != ERROR_ALREADY_EXISTS) return true;
  if (mutex_) {
    CloseHandle(mutex_);
    mutex_ = nullptr;
  }
  // The first one may still be starting up: give it a moment to show its window.
  const DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right across a GetTickCount wraparound.
  while (GetTickCount() - start < 3000) {
    if (const HWND first = FindWindowA(windowClass_.c_str(), nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(first, &pid);
      // Lets the first process take the foreground when it handles the posted message.
      AllowSetForegroundWindow(pid);
      PostMessageA(first, kRaiseMessage, 0, 0);
      return false;
    }
    Sleep(20);
  }
  return false;
}

void SingleInstance::release() {
  if (!mutex_) return;
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
  mutex_ = nullptr;
}

}  // namespace hostsim::win32
