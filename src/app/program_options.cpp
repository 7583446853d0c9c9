#include "app/program_options.h"

#include "app/date_argument.h"
#include "platform/text/quoting.h"

namespace anscbbs {

namespace {

// The words of the command line, taken one by one.
class Words {
 public:
  explicit Words(std::span<const std::string_view> words) : words_(words) {}

  bool more() const { return next_ < words_.size(); }
  std::string_view peek() const { return words_[next_]; }
  std::string_view take() { return words_[next_++]; }
  std::span<const std::string_view> rest() const { return words_.subspan(next_); }

  // The value of an option that takes one: what follows "=" or the short
  // option's letter in its own word, else the next word.
  std::string_view value_of(std::string_view word, std::string_view name,
                            std::string_view what_it_needs) {
    std::string_view value;
    if (word.size() > name.size()) {
      value = word.substr(name.size() + (name.starts_with("--") ? 1 : 0));
    } else if (more()) {
      value = take();
    } else {
      throw OptionError("option " + quoted(name) + " needs " + std::string(what_it_needs));
    }
    return value;
  }

 private:
  std::span<const std::string_view> words_;
  std::size_t next_ = 0;
};

bool is_option(std::string_view word) { return word.size() > 1 && word.starts_with('-'); }

// Whether word is the long option name, alone or with "=VALUE".
bool is_long(std::string_view word, std::string_view name) {
  return word == name || (word.starts_with(name) && word[name.size()] == '=');
}

// "-C" alone or with its value in the same word.
bool is_short(std::string_view word, std::string_view name) { return word.starts_with(name); }

void refuse_value(std::string_view word, std::string_view name) {
  if (word != name) throw OptionError("option " + quoted(name) + " takes no value");
}

// "a, b or c" of the names in a table of them.
template <typename Names>
std::string choices(const Names& names) {
  std::string list;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (i > 0) list += i + 1 == std::size(names) ? " or " : ", ";
    list += names[i].name;
  }
  return list;
}

}  // namespace

BulletinForm bulletin_form(const ProgramOptions& options) {
  BulletinForm form;
  if (options.codes) form.codes = *options.codes;
  if (options.encoding) form.encoding = *options.encoding;
  return form;
}

ProgramOptions parse_program_options(std::span<const std::string_view> arguments, Date today) {
  ProgramOptions options;
  Words words(arguments);
  bool show_named_after = false;
  while (words.more() && is_option(words.peek())) {
    const std::string_view word = words.take();
    if (word == "--") break;
    if (word == "-h" || is_long(word, "--help")) {
      refuse_value(word, word == "-h" ? "-h" : "--help");
      options.help = true;
    } else if (word == "-V" || is_long(word, "--version")) {
      refuse_value(word, word == "-V" ? "-V" : "--version");
      options.version = true;
    } else if (is_long(word, "--check")) {
      refuse_value(word, "--check");
      options.check.emplace();
    } else if (is_long(word, "--show")) {
      // --show=FILE names it in its word; --show alone takes the first word
      // after the options, as --check does.
      if (word == "--show") {
        show_named_after = true;
      } else {
        options.show = std::string(words.value_of(word, "--show", "a file name"));
        if (options.show->empty()) throw OptionError("option '--show' needs a file name");
      }
    } else if (is_long(word, "--date")) {
      const std::string_view value = words.value_of(word, "--date", "a date");
      options.date = parse_date_argument(value, today);
      if (!options.date) {
        throw OptionError("invalid date " + quoted(value) +
                          ": expected YYYY-MM-DD, today, tomorrow, yesterday, +N or -N days, "
                          "a real day of the years 0001 to 9999");
      }
    } else if (is_long(word, "--codes")) {
      const std::string_view name = words.value_of(word, "--codes", "a form of colour codes");
      options.codes = code_form_named(name);
      if (!options.codes) {
        throw OptionError("invalid form of colour codes " + quoted(name) + ": expected " +
                          choices(code_form_names));
      }
    } else if (is_long(word, "--encoding")) {
      const std::string_view name = words.value_of(word, "--encoding", "an encoding");
      options.encoding = text_encoding_named(name);
      if (!options.encoding) {
        throw OptionError("invalid encoding " + quoted(name) + ": expected " +
                          choices(text_encoding_names));
      }
    } else if (is_short(word, "-C") || is_long(word, "--directory")) {
      const std::string_view name = word.starts_with("--") ? "--directory" : "-C";
      const std::string_view folder = words.value_of(word, name, "a folder name");
      if (folder.empty()) throw OptionError("option " + quoted(name) + " needs a folder name");
      options.directories.emplace_back(folder);
    } else {
      throw OptionError("unknown option " + quoted(word));
    }
  }

  std::span<const std::string_view> rest = words.rest();
  if (show_named_after) {
    if (rest.empty() || rest.front().empty()) {
      throw OptionError("option '--show' needs a file name");
    }
    options.show = std::string(rest.front());
    rest = rest.subspan(1);
  }
  if (options.show && options.check) {
    throw OptionError("options '--show' and '--check' do not go together");
  }
  if (options.show && !rest.empty()) {
    throw OptionError("unexpected argument " + quoted(rest.front()) +
                      " after --show: it shows one file and writes none");
  }
  if (options.check) {
    options.check->assign(rest.begin(), rest.end());
    return options;
  }
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i > 0) options.command_line += ' ';
    options.command_line += rest[i];
  }
  return options;
}

}  // namespace anscbbs
