/*
 * Opens the executable at path and reads each slot named in kLabelSlots into its own buffer. It
 * decodes each buffer two bytes at a time through Shift-JIS and passes the text to toFullWidth. A
 * slot that cannot be read whole keeps an empty label.
 */
#include "drawer_labels.h"

#include "drawer_slots.h"
#include "text.h"

#include <windows.h>

#include <vector>

namespace hostsim::win32 {

namespace {

// One byte alone; "?" when it is not a character of its own.
std::wstring decodeSingle(unsigned char byte) {
  // Zero bytes give no character, so zero padding in a slot vanishes.
  if (byte == 0) return {};
  wchar_t out[2] = {};
  const char in = static_cast<char>(byte);
  // A lead byte needs a second byte, so on its own it cannot decode.
  if (IsDBCSLeadByteEx(kShiftJis, byte) ||
      MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1)
    return L"?";
  return std::wstring(1, out[0]);
}

std::wstring decodePair(unsigned char high, unsigned char low) {
  if (high == 0) return decodeSingle(low);
  if (IsDBCSLeadByteEx(kShiftJis, high)) {
    const char in[2] = {static_cast<char>(high), static_cast<char>(low)};
    wchar_t out[2] = {};
    if (MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, in, 2, out, 2) == 1)
      return std::wstring(1, out[0]);
    // Not a character: the lead byte shows as "?" and the second byte is read on its own.
    return L"?" + decodeSingle(low);
  }
  // Neither byte leads, so each is decoded alone; two ASCII letters become two characters.
  return decodeSingle(high) + decodeSingle(low);
}

// Fails on a short read, so a slot reaching past the end of the file is skipped.
bool readAt(HANDLE file, std::int64_t offset, std::vector<unsigned char>& bytes) {
  LARGE_INTEGER at;
  at.QuadPart = offset;
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
  DWORD got = 0;
  return ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
         got == bytes.size();
}

}  // namespace

std::array<std::wstring, 12> readDrawerLabels(const std::string& path) {
  std::array<std::wstring, 12> labels;
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened gives twelve empty labels.
  if (file == INVALID_HANDLE_VALUE) return labels;
  for (size_t i = 0; i < kLabelSlots.size(); ++i) {
    std::vector<unsigned char> slot(static_cast<size_t>(kLabelSlots[i].width));
    if (!readAt(file, kLabelSlots[i].offset, slot)) continue;
    std::wstring text;
    // An odd last byte would be dropped; every width in the table is even.
    for (size_t k = 0; k + 1 < slot.size(); k += 2) text += decodePair(slot[k], slot[k + 1]);
    labels[i] = toFullWidth(text);
  }
  CloseHandle(file);
  return labels;
}

}  // namespace hostsim::win32
