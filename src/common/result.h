#pragma once

#include <QString>

#include <expected>

namespace korobo {

// The one error style of the project: a failed step carries a message the user can read.
struct Error {
  QString message;
};

template <class T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(QString message) {
  return std::unexpected<Error>(Error{std::move(message)});
}

}  // namespace korobo
