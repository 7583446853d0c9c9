#pragma once

// Each form of colour codes in a file of its own, its writer, its reader and
// its check side by side, so that the three agree; bulletin/code_forms.cpp
// runs them for the form chosen.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/quoting.h"

namespace anscbbs::code_forms {

// What the bytes at the start of a text are to a form's reader.
struct Reading {
  enum class Kind { text, code, more_needed } kind;
  // Of a code; of a start that needs more bytes, how many of them the text's
  // end leaves out (0: they are text).
  std::size_t length = 0;
  std::optional<unsigned char> attribute = std::nullopt;  // the attribute a code sets
  bool ctrl_a_byte = false;                               // a code shown as a Ctrl-A byte
  // A code that runs on past its length, whatever comes: the state, not 0,
  // in which FormRules::rest_of_sequence reads (and leaves out) the rest.
  int open_sequence = 0;
  // An "@X" code that keeps an attribute aside or brings it back, rather
  // than setting one of its own.
  enum class Saved { none, save, restore } saved = Saved::none;
};

// For the forms whose check finds nothing.
inline std::optional<std::string> no_unwritable_text(std::string_view, HighBytes) {
  return std::nullopt;
}

struct FormRules {
  // The writer: appends the code that sets the whole attribute.
  void (*append_code)(unsigned char attribute, std::string& out);
  // What the writer puts where the file's last line ends.
  std::string_view file_end_code = {};
  // A byte of the text that the reader would take for a code's start, and
  // what the writer puts for it so that the caller sees the byte; 00h when
  // the form has none.
  char code_byte_in_text = '\0';
  std::string_view code_byte_written = {};
  // The reader: what the bytes at the start of rest (never empty) are, with
  // the attribute in force.
  Reading (*read)(std::string_view rest, unsigned char attribute);
  // The rest of a code that Reading::open_sequence left open: how many bytes
  // at the start of text still belong to it, open set to 0 where it ends.
  std::size_t (*rest_of_sequence)(std::string_view text, int& open) = nullptr;
  // The check: the warning for the first text of an occasion line's text
  // that the reader takes for a code and the writer cannot write as text.
  std::optional<std::string> (*unwritable_text)(std::string_view text,
                                                HighBytes high_bytes) = no_unwritable_text;
  // The check of the codes that the form's packages read beyond the form's
  // own: the warning, naming the package, for the first text of an occasion
  // line's text that one of them takes for a code.
  std::optional<std::string> (*package_code)(std::string_view text,
                                             HighBytes high_bytes) = no_unwritable_text;
};

extern const FormRules at_x_rules;
extern const FormRules ansi_rules;
extern const FormRules pipe_rules;
extern const FormRules ctrl_a_rules;
extern const FormRules none_rules;

// The column of the index into an occasion line's text, as a warning names it.
std::string text_column(std::size_t index);

}  // namespace anscbbs::code_forms
