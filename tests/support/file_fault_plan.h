#pragma once

#include "platform/file_faults.h"

#include <QString>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

namespace korobo::test {

// One step of the file layer on one file (by file name).
struct StepOn {
  FileStep step;
  QString fileName;

  friend bool operator==(const StepOn&, const StepOn&) = default;
  friend std::ostream& operator<<(std::ostream& out, const StepOn& s) {
    return out << fileStepName(s.step) << " " << s.fileName.toStdString();
  }
};

// While it lives, records every step the file layer takes and fails the ones asked for:
//   failIndex  the step at this index of the run (0-based, over all steps and files), once;
//   failEvery  every occurrence of this step on this file, or on any file when its name is empty
//              (a read-only file or folder, a full disk).
// withoutUnnamedFiles runs the layer as on a file system without O_TMPFILE.
struct FileFaultOptions {
  std::optional<std::size_t> failIndex;
  std::optional<StepOn> failEvery;
  int error = EIO;
  bool withoutUnnamedFiles = false;

  FileFaultOptions& failAt(std::size_t index) {
    failIndex = index;
    return *this;
  }
  FileFaultOptions& failAlways(FileStep step, const QString& fileName = {}) {
    failEvery = StepOn{step, fileName};
    return *this;
  }
  FileFaultOptions& withError(int errnoValue) {
    error = errnoValue;
    return *this;
  }
  FileFaultOptions& withoutUnnamed(bool without = true) {
    withoutUnnamedFiles = without;
    return *this;
  }
};

class FileFaultPlan {
 public:
  using Options = FileFaultOptions;
  explicit FileFaultPlan(Options options = {});

  const std::vector<StepOn>& steps() const { return steps_; }  // the failed ones included
  // Whether a step was failed: a test whose fault was never reached proves nothing.
  bool fired() const { return fired_; }

 private:
  Options options_;
  std::vector<StepOn> steps_;
  bool fired_ = false;
  FileFaultScope scope_;
};

}  // namespace korobo::test
