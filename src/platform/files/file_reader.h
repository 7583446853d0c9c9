#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace anscbbs {

// A file that could not be read: absent, or there but refused, when it was
// opened or later, part of it read. what() is the system's reason
// ("Permission denied").
class FileReadError : public std::runtime_error {
 public:
  enum class Cause { missing, unreadable };
  enum class Step { opening, reading };

  FileReadError(Cause cause, const std::string& reason, Step step = Step::opening)
      : std::runtime_error(reason), cause_(cause), step_(step) {}
  Cause cause() const noexcept { return cause_; }
  Step step() const noexcept { return step_; }

 private:
  Cause cause_;
  Step step_;
};

// Reads files from start to end for a reader that looks at each byte once.
class FileReader {
 public:
  virtual ~FileReader() = default;

  // Hands the bytes of the file at path to on_block, in order, in blocks of
  // any size. Throws FileReadError.
  virtual void read(std::string_view path,
                    const std::function<void(std::string_view block)>& on_block) = 0;
};

}  // namespace anscbbs
