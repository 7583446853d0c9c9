// No codes: plain text, for a mail or a package that shows no colours.

#include "bulletin/code_forms/form_rules.h"

namespace anscbbs {

namespace {

void append_code(unsigned char, std::string&) {}

code_forms::Reading read(std::string_view, unsigned char) {
  return {code_forms::Reading::Kind::text};
}

}  // namespace

const code_forms::FormRules code_forms::none_rules = {
    .append_code = append_code,
    .read = read,
};

}  // namespace anscbbs
