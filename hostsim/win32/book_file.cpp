#include "book_file.h"

#include "mail_book.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace hostsim::win32 {

namespace {

std::wstring failure(const wchar_t* action, DWORD error) {
  return std::wstring(action) + L"できません（エラー " + std::to_wstring(error) + L"）";
}

bool readWhole(HANDLE file, std::vector<std::uint8_t>& bytes) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart > 64 * 1024 * 1024) return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD got = 0;
  return bytes.empty() ||
         (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
          got == bytes.size());
}

}  // namespace

std::variant<int, std::wstring> raiseMailCountsInFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
    return failure(L"おともだち帳を読み込み", error);
  }
  std::vector<std::uint8_t> old;
  const HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return failure(L"おともだち帳を読み込み", GetLastError());
  const bool read = readWhole(in, old);
  const DWORD readError = GetLastError();
  CloseHandle(in);
  if (!read) return failure(L"おともだち帳を読み込み", readError);

  const RaisedBook raised = raiseMailCounts(old);
  const std::wstring temporary = path + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount());
  const HANDLE out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return failure(L"おともだち帳を書き込み", GetLastError());
  DWORD written = 0;
  bool ok = raised.bytes.empty() ||
            (WriteFile(out, raised.bytes.data(), static_cast<DWORD>(raised.bytes.size()), &written,
                       nullptr) &&
             written == raised.bytes.size());
  ok = ok && FlushFileBuffers(out);
  DWORD error = ok ? 0 : GetLastError();
  if (!CloseHandle(out) && ok) {
    ok = false;
    error = GetLastError();
  }
  // The new book keeps the old one's attributes (read-only, hidden) like a rewrite in place.
  if (ok && !SetFileAttributesW(temporary.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
    ok = false;
    error = GetLastError();
  }
  if (ok && !MoveFileExW(temporary.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return failure(L"おともだち帳を書き込み", error);
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes);
  return raised.friends;
}

}  // namespace hostsim::win32
