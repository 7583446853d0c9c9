#pragma once

#include <stdexcept>

namespace anscbbs {

// A link on a path (a symbolic link; on Windows a symbolic link or a
// junction) that a run with the system's highest rights would not follow:
// one that another account could have put there. what() is the reason in
// words.
class RefusedLink : public std::runtime_error {
 public:
  RefusedLink() : std::runtime_error("a symbolic link on its path belongs to another user") {}
};

}  // namespace anscbbs
