#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace anscbbs {

// Cuts an occasion file into lines as it is fed, block by block. CR LF, CR
// alone and LF alone each end one line; 00h bytes are dropped; the file ends
// at its physical end or at its first 1Ah byte; nothing is trimmed.
class OccasionLineCutter {
 public:
  static constexpr std::size_t max_line_length = 32766;
  using LineSink = std::function<void(std::string_view line)>;

  // Feeds the next block of the file. Returns false once the end-of-file mark
  // has been met: the rest of the file is never to be read. Throws Failure for
  // a line longer than max_line_length.
  bool feed(std::string_view block, const LineSink& on_line);

  // The physical end of the file: a last line without a line end is a line.
  void finish(const LineSink& on_line);

 private:
  std::string line_;
  bool line_started_ = false;  // bytes (or nothing at all) read since the last line end
  bool after_cr_ = false;      // an LF now belongs to the CR before it
  bool ended_ = false;
};

}  // namespace anscbbs
