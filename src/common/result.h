#pragma once

#include <QString>

#include <expected>

namespace korobo {

// The one error style of the project: a failed step carries a message the user can read.
struct Error {
  QString message;
};

// E is Error but where a caller needs more than the message (the file layer's ReplaceError).
template <class T = void, class E = Error>
using Result = std::expected<T, E>;

inline std::unexpected<Error> fail(QString message) {
  return std::unexpected<Error>(Error{std::move(message)});
}

// A failure that carries an error of another type than Error.
template <class E>
std::unexpected<E> failWith(E error) {
  return std::unexpected<E>(std::move(error));
}

}  // namespace korobo
