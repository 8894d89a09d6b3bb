#pragma once

// The fuzz targets are built with clang, whose older releases (Debian 12 ships clang 14) cannot
// use libstdc++'s std::expected. There this stand-in takes the place of src/common/result.h for
// the few sources a fuzz target compiles; it offers only what those sources use. The main build
// compiles those sources against it too (KOROBO_RESULT_STANDIN, tests/CMakeLists.txt), so a
// source that starts using more of std::expected fails there, not only in the fuzz build.
#include <version>

#if defined(__cpp_lib_expected) && !defined(KOROBO_RESULT_STANDIN)
#include "../../../src/common/result.h"
#else

#include <QString>

#include <optional>
#include <utility>

namespace korobo {

struct Error {
  QString message;
};

template <class E>
struct FailureOf {
  E error;
};
using Failure = FailureOf<Error>;

inline Failure fail(QString message) { return Failure{Error{std::move(message)}}; }

template <class E>
FailureOf<E> failWith(E error) {
  return FailureOf<E>{std::move(error)};
}

template <class T = void, class E = Error>
class [[nodiscard]] Result {
 public:
  template <class U = T>
  Result(U&& value) : value_(std::forward<U>(value)) {}  // NOLINT: implicit like std::expected
  Result(FailureOf<E> failure) : error_(std::move(failure.error)) {}

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const E& error() const { return error_; }

 private:
  std::optional<T> value_;
  E error_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(FailureOf<E> failure) : ok_(false), error_(std::move(failure.error)) {}

  bool has_value() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const E& error() const { return error_; }

 private:
  bool ok_ = true;
  E error_;
};

template <class T, class E>
FailureOf<E> passUp(Result<T, E> failed) {
  return FailureOf<E>{failed.error()};
}

template <class T, class E>
Failure passUpMessage(Result<T, E> failed) {
  return fail(failed.error().message);
}

}  // namespace korobo

#define KOROBO_TRY(...)                                               \
  if (auto korobo_try_outcome_ = (__VA_ARGS__); !korobo_try_outcome_) \
  return ::korobo::passUp(std::move(korobo_try_outcome_))

#endif
