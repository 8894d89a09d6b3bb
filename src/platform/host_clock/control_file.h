#pragma once

namespace korobo {

// Replaces the file at path with text whole: written to temporary, then renamed over it, so
// that a reader never sees half of it (libfaketime ends the host on a text it cannot parse).
// Only system calls, so that a forked child may call it. False when a step failed.
bool replaceControlFile(const char* temporary, const char* path, const char* text);

}  // namespace korobo
