// What a gadget shows for the text the program gave it.
#include "platform/gtk/state.h"

namespace quillbox::toolkit::gtk {

std::string DisplayText(const Text& text, toolkit::FontRole font) {
  Text shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (font == toolkit::FontRole::kSymbol) {
      shown += c;  // the arrows, as they are
    } else if (c == u'&' && i + 1 < text.size()) {
      // "&&" shows one ampersand; "&x" marks x as a Windows mnemonic.
      shown += text[++i];
    } else {
      shown += c;
    }
  }
  return Utf8FromText(shown);
}

std::string MnemonicText(const Text& text) {
  Text shown;
  shown.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'&' && i + 1 < text.size()) {
      const char16_t next = text[++i];
      if (next != u'&') shown += u'_';
      shown += next;
    } else if (c == u'_') {
      shown += u"__";
    } else {
      shown += c;
    }
  }
  return Utf8FromText(shown);
}

}  // namespace quillbox::toolkit::gtk
