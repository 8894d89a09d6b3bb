#pragma once

#include "common/result.h"
#include "platform/key_sequence.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace korobo {

using WindowId = std::uint64_t;

// Drives another program the way a user at the keyboard would.
class HostControl {
 public:
  virtual ~HostControl() = default;

  // Starts the executable at an absolute path, detached; does not wait for it.
  virtual Result<> start(const std::filesystem::path& executable) = 0;

  // Brings the top-level window whose title equals titlePrefix, or else begins with it, to the
  // front with the keyboard focus. Fails when no window qualifies or the focus does not move.
  virtual Result<> activate(const QString& titlePrefix) = 0;

  // Types the keys into the focused window and returns once they have been processed.
  virtual Result<> sendKeys(const KeySequence& keys) = 0;

  // A top-level window whose title is exactly the given text.
  virtual std::optional<WindowId> findWindow(const QString& exactTitle) = 0;
};

}  // namespace korobo
