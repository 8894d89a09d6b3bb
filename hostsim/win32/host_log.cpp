#include "host_log.h"

#include "text.h"

namespace hostsim::win32 {

HostLog::HostLog(const std::wstring& path)
    // Append access alone: every write lands at the end, also with another writer.
    : file_(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

HostLog::~HostLog() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void HostLog::write(std::wstring_view line) {
  if (file_ != INVALID_HANDLE_VALUE) {
    const std::string bytes = toUtf8(line) + '\n';
    DWORD written = 0;
    WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  if (onLine) onLine(line);
}

}  // namespace hostsim::win32
