#include "host_log.h"

#include "text.h"

#include <cstdio>

namespace hostsim::win32 {

namespace {

std::string text(const SYSTEMTIME& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond);
  return buffer;
}

// The system time as the shared user data holds it (KUSER_SHARED_DATA.SystemTime at
// 0x7ffe0014), which the server keeps up to date for every process.
SYSTEMTIME sharedTime() {
  struct SharedTime {
    ULONG low;
    LONG high1;
    LONG high2;
  };
  const volatile auto* shared = reinterpret_cast<const volatile SharedTime*>(0x7ffe0014);
  ULARGE_INTEGER value;
  do {  // the writer stores high2, low, high1: equal highs mean a whole value
    value.HighPart = static_cast<DWORD>(shared->high1);
    value.LowPart = shared->low;
  } while (value.HighPart != static_cast<DWORD>(shared->high2));
  FILETIME utc{value.LowPart, value.HighPart};
  FILETIME local;
  SYSTEMTIME t{};
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToSystemTime(&local, &t);
  return t;
}

}  // namespace

HostLog::HostLog(const std::string& path)
    // Append access alone: every write lands at the end, also with another writer.
    : file_(CreateFileA(path.c_str(), FILE_APPEND_DATA,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

HostLog::~HostLog() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void HostLog::write(std::wstring_view line) {
  if (file_ != INVALID_HANDLE_VALUE) {
    SYSTEMTIME own;
    GetLocalTime(&own);
    const std::string bytes =
        toUtf8(line) + "\tclock " + text(own) + " server " + text(sharedTime()) + '\n';
    DWORD written = 0;
    WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  if (onLine) onLine(line);
}

}  // namespace hostsim::win32
