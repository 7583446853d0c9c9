#include "add/piped_entry.h"

namespace anscbbs {

bool PipedEntry::feed(std::string_view block) {
  for (const char c : block) {
    if (ended_) break;
    if (++scanned_ > max_scanned) {
      throw Refusal("the entry has no line end in its first 1 MiB; nothing was added");
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      ended_ = true;
    } else if (byte == '\t') {
      editor_.apply(Key{KeyKind::tab});
    } else if (byte >= 0x20 && byte != 0x7F) {
      // A full line refuses the byte with the bell, as it does a typed one.
      editor_.apply(Key{KeyKind::character, byte});
    }
  }
  return ended_;
}

}  // namespace anscbbs
