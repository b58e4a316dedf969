#pragma once
// The one page of the browser view, its script and its style sheet.
namespace ui::web {
// The page, with "{{TITLE}}" where the (escaped) title goes.
const char* PageHtml();
const char* PageScript();
const char* PageStyle();
}  // namespace ui::web
