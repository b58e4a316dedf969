#pragma once
// Text on its way into the page: every value the model holds is the user's
// data (a customer called "<script>" must show as text).
#include <string>
#include <string_view>

namespace ui::web {

// For text placed in HTML (element content and quoted attribute values).
std::string HtmlEscape(std::string_view text);

// One server-sent event carrying `data`. The data is JSON, whose encoder
// escapes line breaks; any left over would split the event, so every line
// becomes a data line of its own.
std::string SseEvent(std::string_view data);

// Equal in constant time (the page address token).
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace ui::web
