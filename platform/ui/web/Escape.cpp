/*
 * Escapes text for the page, frames messages as server-sent events and compares the access token.
 */
#include "platform/ui/web/Escape.h"

namespace ui::web {

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string SseEvent(std::string_view data) {
  std::string out = "data: ";
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair counts as one break; without the skip it would add an empty data line.
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      out += "\ndata: ";
    } else {
      out += c;
    }
  }
  out += "\n\n";
  return out;
}

bool SameSecret(std::string_view a, std::string_view b) {
  // An empty secret matches nothing, and the modulo below needs a length above zero.
  if (b.empty()) return false;
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  // Goes through the whole of a, with no early exit at the first difference.
  for (size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i % b.size()]);
  return diff == 0;
}

}  // namespace ui::web
