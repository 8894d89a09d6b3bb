#pragma once

#include <functional>

namespace korobo::test {

// Runs a case as an ordinary user, to whom a read-only file or folder is read-only. When this
// process is root (CI may run so), the case runs in a child that has become "nobody" first, so
// that this process keeps its rights; its failures are reported there and fail the case here
// too. Otherwise the case runs here. Files the case needs are made inside it, by that user.
void asOrdinaryUser(const std::function<void()>& testCase);

}  // namespace korobo::test
