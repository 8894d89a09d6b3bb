/*
 * Reads the whole friends book, passes its bytes to raiseMailCounts, and writes the result to a
 * new file beside the book before moving it over the book, so the book only changes once the new
 * one is fully on disk. Any failing step returns a reason built by failure with the Windows error
 * code and deletes the new file. Only a missing file or folder counts as success, with zero
 * friends.
 */
#include "book_file.h"

#include "mail_book.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace hostsim::win32 {

namespace {

// The action + "できません（エラー n）".
std::string failure(const char* action, DWORD error) {
  return std::string(action) + "\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81i\x83G\x83\x89\x81[ " +
         std::to_string(error) + "\x81j";
}

// "おともだち帳を読み込み", "おともだち帳を書き込み"
constexpr char kReading[] =
    "\x82\xa8\x82\xc6\x82\xe0\x82\xbe\x82\xbf\x92\xa0\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdd";
constexpr char kWriting[] =
    "\x82\xa8\x82\xc6\x82\xe0\x82\xbe\x82\xbf\x92\xa0\x82\xf0\x8f\x91\x82\xab\x8d\x9e\x82\xdd";

// Books over 64 MiB are refused, which also keeps the size within the DWORD that ReadFile takes.
// An empty file succeeds without calling ReadFile, and a short read fails.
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

std::variant<int, std::string> raiseMailCountsInFile(const std::string& path) {
  // The attributes serve twice: a missing book is told apart from an unreadable one here, and the
  // same value is given to the new file and restored at the end.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
    return failure(kReading, error);
  }
  std::vector<std::uint8_t> old;
  const HANDLE in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return failure(kReading, GetLastError());
  const bool read = readWhole(in, old);
  // Taken before CloseHandle, which may overwrite the last error.
  const DWORD readError = GetLastError();
  CloseHandle(in);
  if (!read) return failure(kReading, readError);

  const RaisedBook raised = raiseMailCounts(old);
  // The process id and tick count keep two running hosts from choosing the same name, and
  // CREATE_NEW fails rather than overwrite a file already there.
  const std::string temporary =
      path + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
  const HANDLE out = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return failure(kWriting, GetLastError());
  DWORD written = 0;
  bool ok = raised.bytes.empty() ||
            (WriteFile(out, raised.bytes.data(), static_cast<DWORD>(raised.bytes.size()), &written,
                       nullptr) &&
             written == raised.bytes.size());
  // The data must be on disk before the move makes it the book.
  ok = ok && FlushFileBuffers(out);
  DWORD error = ok ? 0 : GetLastError();
  // A failing close replaces the error only when nothing failed before, so the first error is the
  // one reported.
  if (!CloseHandle(out) && ok) {
    ok = false;
    error = GetLastError();
  }
  // The new book keeps the old one's attributes (read-only, hidden) like a rewrite in place.
  if (ok && !SetFileAttributesA(temporary.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
    ok = false;
    error = GetLastError();
  }
  // WRITE_THROUGH returns only once the move itself is on disk.
  if (ok && !MoveFileExA(temporary.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    // The old book was never touched, so removing the new file is all the cleanup needed; this
    // call's own failure is not checked.
    DeleteFileA(temporary.c_str());
    return failure(kWriting, error);
  }
  // The read-only bit, kept off the new file until now, is put back only after the move.
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), attributes);
  return raised.friends;
}

}  // namespace hostsim::win32
