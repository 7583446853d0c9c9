#include "bulletin/code_forms.h"

#include "bulletin/code_forms/form_rules.h"
#include "bulletin/occasion_line_format.h"
#include "platform/text/cp437.h"

namespace anscbbs {

namespace {

const code_forms::FormRules& rules_of(CodeForm form) {
  switch (form) {
    case CodeForm::at_x:
      break;
    case CodeForm::ansi:
      return code_forms::ansi_rules;
    case CodeForm::pipe:
      return code_forms::pipe_rules;
    case CodeForm::ctrl_a:
      return code_forms::ctrl_a_rules;
    case CodeForm::none:
      return code_forms::none_rules;
  }
  return code_forms::at_x_rules;
}

}  // namespace

std::string code_forms::text_column(std::size_t index) {
  return std::to_string(occasion_line::text.column + index);
}

std::optional<CodeForm> code_form_named(std::string_view name) {
  for (const CodeFormName& entry : code_form_names) {
    if (entry.name == name) return entry.form;
  }
  return std::nullopt;
}

std::optional<TextEncoding> text_encoding_named(std::string_view name) {
  for (const TextEncodingName& entry : text_encoding_names) {
    if (entry.name == name) return entry.encoding;
  }
  return std::nullopt;
}

void append_attribute_code(CodeForm form, unsigned char attribute, std::string& out) {
  rules_of(form).append_code(attribute, out);
}

std::string_view file_end_code(CodeForm form) { return rules_of(form).file_end_code; }

std::optional<std::string> unwritable_text_warning(CodeForm form, std::string_view text,
                                                   HighBytes high_bytes) {
  return rules_of(form).unwritable_text(text, high_bytes);
}

std::optional<std::string> package_code_warning(CodeForm form, std::string_view text,
                                                HighBytes high_bytes) {
  return rules_of(form).package_code(text, high_bytes);
}

void CodeReader::feed(std::string_view block, Sink& sink) {
  // A code cut by the block's end waits for the next block.
  std::string joined;
  if (!held_.empty()) {
    joined = held_ + std::string(block);
    held_.clear();
    block = joined;
  }
  held_ = std::string(block.substr(read(block, false, sink)));
}

void CodeReader::finish(Sink& sink) {
  // What was held is text, unless the form leaves out a code cut off there.
  const std::string held = std::move(held_);
  held_.clear();
  read(held, true, sink);
  open_sequence_ = 0;
}

std::size_t CodeReader::read(std::string_view text, bool at_end, Sink& sink) {
  using Kind = code_forms::Reading::Kind;
  const code_forms::FormRules& rules = rules_of(form_);
  std::size_t i = 0;
  std::size_t text_start = 0;  // of the text not yet handed on
  const auto hand_on_text = [&] {
    if (i != text_start) sink.text(text.substr(text_start, i - text_start));
  };
  while (i < text.size()) {
    if (open_sequence_ != 0) {
      // Left out as it comes, so that a sequence without an end takes no memory.
      i += rules.rest_of_sequence(text.substr(i), open_sequence_);
      text_start = i;
      continue;
    }
    const code_forms::Reading reading = rules.read(text.substr(i), attribute_);
    if (reading.kind == Kind::more_needed && !at_end) break;
    if (reading.kind == Kind::text || (reading.kind == Kind::more_needed && reading.length == 0)) {
      ++i;
      continue;
    }
    hand_on_text();
    if (reading.ctrl_a_byte) {
      sink.text(text.substr(i, 1));
    } else if (reading.saved == code_forms::Reading::Saved::save) {
      saved_ = attribute_;
      sink.code(std::nullopt);
    } else if (reading.saved == code_forms::Reading::Saved::restore) {
      attribute_ = saved_;
      sink.code(saved_);
    } else {
      if (reading.attribute) attribute_ = *reading.attribute;
      sink.code(reading.attribute);
    }
    i += reading.length;
    text_start = i;
    open_sequence_ = reading.open_sequence;
  }
  hand_on_text();
  return i;
}

void BulletinTranslator::append_codes(std::string_view text, std::string& out) {
  if (form_.codes == CodeForm::at_x) {
    out += text;
    return;
  }
  const code_forms::FormRules& rules = rules_of(form_.codes);
  const char starts[] = {'@', rules.code_byte_in_text};
  const std::string_view code_starts(starts, rules.code_byte_in_text == '\0' ? 1 : 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t code = text.find_first_of(code_starts, i);
    if (code == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, code - i));
    if (text[code] != '@') {
      out += rules.code_byte_written;
      i = code + 1;
    } else if (const auto attribute = attribute_code_at(text.substr(code))) {
      if (*attribute == saving_code) {
        saved_ = current_;
      } else {
        current_ = *attribute == restoring_code ? saved_ : *attribute;
        rules.append_code(current_, out);
      }
      i = code + 4;
    } else {
      out += '@';
      i = code + 1;
    }
  }
}

void BulletinTranslator::append(std::string_view text, std::string& out) {
  if (form_.encoding == TextEncoding::cp437) {
    append_codes(text, out);
    return;
  }
  std::string coded;
  append_codes(text, coded);
  cp437::append_utf8(coded, out);
}

void BulletinTranslator::append_last_line(std::string_view text, std::string& out) {
  append(text, out);
  out += file_end_code(form_.codes);
}

}  // namespace anscbbs
