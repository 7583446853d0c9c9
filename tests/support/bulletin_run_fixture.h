#pragma once

// The folder a bulletin run's tests and its mode's tests both write from,
// and the moments at which another program renames a file over the
// bulletin, or removes it, while the run writes it.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace anscbbs::testing {

// The occasion files of a folder for Tuesday, 5 March 1996: two of the
// month file's lines give entries (Ann and her friends), one is another
// day's, one of the wrong case, one for another weekday; local.dat's one
// line gives an entry.
inline std::map<std::string, std::string> tuesday_occasion_files() {
  return {{"Mar.dat",
           "B03041970 Yesterday\r\n"
           "B03051985 Ann\r\n"
           "B0305    Cand friends\r\n"
           "b03051985 lower case gives no entry\r\n"
           "S0305    2Only on Mondays\r\n"},
          {"local.dat", "S0305     Club night\r\n"}};
}

struct BulletinReplacement {
  const char* label;
  MemoryFileSystem::Call at;
  const char* name;
  std::size_t skip;                      // such calls passed over first
  std::optional<std::string> put_there;  // nothing: the name removed
};

// For a run that writes today.txt from Mar.dat and local.dat.
inline std::vector<BulletinReplacement> bulletin_replacements() {
  using Call = MemoryFileSystem::Call;
  return {
      {"renamed over while the month file opens", Call::open_for_reading, "Mar.dat", 0, "foreign"},
      {"renamed over between the passes", Call::open_for_reading, "local.dat", 0, "foreign"},
      {"removed between the passes", Call::open_for_reading, "local.dat", 0, std::nullopt},
      {"renamed over as the trailer is written", Call::write, "today.txt", 3, "foreign"},
  };
}

// Makes fs act the replacement of bulletin at the case's call.
inline void replace_during_the_run(MemoryFileSystem& fs, const BulletinReplacement& replacement,
                                   const std::string& bulletin) {
  fs.on_call = [&fs, replacement, bulletin,
                seen = std::size_t{0}](const MemoryFileSystem::Record& call) mutable {
    if (call.call == replacement.at && call.name == replacement.name &&
        seen++ == replacement.skip) {
      fs.replace(bulletin, replacement.put_there);
    }
  };
}

}  // namespace anscbbs::testing
