#include "bulletin/reading/occasion_file_pass.h"

namespace anscbbs {

bool OccasionFilePass::feed(std::string_view block) {
  // Lines whose columns 2-5 are not today's key are passed over unseen.
  return cutter_.feed_keyed(block, key_, [this](std::string_view line) {
    if (today_.selects(line)) selected_.add(line);
  });
}

void OccasionFilePass::finish() {
  cutter_.finish([this](std::string_view line) {
    if (today_.selects(line)) selected_.add(line);
  });
}

}  // namespace anscbbs
