#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace anscbbs::testing {

// A fresh folder under /tmp (on Windows, the user's folder for temporary
// files) for one test, removed at its end with whatever the test left there,
// unreadable files and folders included. With Enter::yes it is the current
// folder for its life.
class TemporaryFolder {
 public:
  enum class Enter { no, yes };

  explicit TemporaryFolder(Enter enter = Enter::no) {
#ifdef _WIN32
    // No mkdtemp: a random name, tried until one is new.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path under = std::filesystem::temp_directory_path();
    for (;;) {
      const std::filesystem::path name = under / ("anscbbs-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(name)) {
        path_ = name.generic_string();
        break;
      }
    }
#else
    char name[] = "/tmp/anscbbs-test-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::system_error(errno, std::generic_category(), name);
    path_ = name;
#endif
    if (enter == Enter::yes) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string path(const std::string& name) const { return path_ + "/" + name; }

  // A file of the folder (name relative to it) with exactly these bytes.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::string path_;
  std::filesystem::path previous_;
};

}  // namespace anscbbs::testing
