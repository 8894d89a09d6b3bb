/*
 * Builds the step callback a FileFaultScope calls for each file step. It logs the step and returns
 * options_.error for a step chosen to fail, and 0 otherwise.
 */
#include "support/file_fault_plan.h"

#include "platform/files.h"

namespace korobo::test {

FileFaultPlan::FileFaultPlan(Options options)
    : options_(std::move(options)),
      scope_(
          [this](FileStep step, const std::filesystem::path& target) {
            const StepOn here{step, toQString(target.filename())};
            // failIndex is compared before the push, so index 0 fails the very first step.
            const bool failIt = (options_.failIndex && *options_.failIndex == steps_.size()) ||
                                (options_.failEvery && options_.failEvery->step == step &&
                                 (options_.failEvery->fileName.isEmpty() ||
                                  options_.failEvery->fileName == here.fileName));
            steps_.push_back(here);
            fired_ = fired_ || failIt;
            return failIt ? options_.error : 0;
          },
          options_.withoutUnnamedFiles) {}

}  // namespace korobo::test
