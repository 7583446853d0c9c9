#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace anscbbs {

// The one owner of an iconv conversion descriptor, closed when it goes.
class IconvConversion {
 public:
  // A conversion the system does not know leaves it unusable (usable() is
  // false), rather than failing: the caller decides what then.
  IconvConversion(const char* from, const char* to);
  ~IconvConversion();
  IconvConversion(IconvConversion&& other) noexcept;
  IconvConversion& operator=(IconvConversion&& other) noexcept;
  IconvConversion(const IconvConversion&) = delete;
  IconvConversion& operator=(const IconvConversion&) = delete;

  bool usable() const { return descriptor_ != invalid(); }

  // Appends the text converted whole to out and returns true; returns false
  // with out as it was when the text holds a character the target lacks or
  // bytes that are no character of the source, or when unusable.
  bool append_converted(std::string_view text, std::string& out) const;

 private:
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

  iconv_t descriptor_;
};

}  // namespace anscbbs
