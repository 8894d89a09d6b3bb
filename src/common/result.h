#pragma once

#include <QString>

#include <expected>
#include <utility>

namespace korobo {

// The one error style of the project: a failed step carries a message the user can read.
struct Error {
  QString message;
};

// A step's outcome: the value, or the error. E is Error but where a caller needs more than the
// message (the file layer's ReplaceError). Never dropped unread: an outcome that does not matter
// is dropped with (void) and a comment why.
template <class T = void, class E = Error>
class [[nodiscard]] Result : public std::expected<T, E> {
 public:
  using std::expected<T, E>::expected;
  Result(std::expected<T, E> other) : std::expected<T, E>(std::move(other)) {}
};

inline std::unexpected<Error> fail(QString message) {
  return std::unexpected<Error>(Error{std::move(message)});
}

// A failure that carries an error of another type than Error.
template <class E>
std::unexpected<E> failWith(E error) {
  return std::unexpected<E>(std::move(error));
}

// The error of a failed outcome, to hand up to the caller as its own failure. An error type with
// more than a message hands up its message where the caller's type is Error.
template <class T, class E>
std::unexpected<E> passUp(std::expected<T, E> failed) {
  return std::unexpected<E>(std::move(failed).error());
}
template <class T, class E>
requires(!std::is_same_v<E, Error>) std::unexpected<Error> passUpMessage(
    std::expected<T, E> failed) {
  return fail(std::move(failed).error().message);
}

}  // namespace korobo

// Ends the calling function with the step's error when the step failed, as SerenityOS's TRY:
//   KOROBO_TRY(host.activateHost());
#define KOROBO_TRY(...)                                               \
  if (auto korobo_try_outcome_ = (__VA_ARGS__); !korobo_try_outcome_) \
  return ::korobo::passUp(std::move(korobo_try_outcome_))
