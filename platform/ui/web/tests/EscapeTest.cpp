// Every text of the model reaches the page as text.
#include <gtest/gtest.h>

#include "platform/ui/web/Escape.h"

namespace {

TEST(Escape, HtmlTable) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"Frigorífico São João", "Frigorífico São João"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"O'Neil & \"Filhos\"", "O&#39;Neil &amp; &quot;Filhos&quot;"},
      {"&amp;", "&amp;amp;"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::web::HtmlEscape(c.in), c.out) << c.in;
}

TEST(Escape, ServerSentEventKeepsOneMessagePerEvent) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"({"t":"x"})", "data: {\"t\":\"x\"}\n\n"},
      // A raw line break would end the data line early: each line is a data line of its own.
      {"a\nb", "data: a\ndata: b\n\n"},
      {"a\r\nb", "data: a\ndata: b\n\n"},
      {"a\rb", "data: a\ndata: b\n\n"},
      {"\n\ndata: forged", "data: \ndata: \ndata: data: forged\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::web::SseEvent(c.in), c.out) << c.in;
}

TEST(Escape, TokenComparison) {
  using ui::web::SameSecret;
  EXPECT_TRUE(SameSecret("abc123", "abc123"));
  EXPECT_FALSE(SameSecret("abc124", "abc123"));
  EXPECT_FALSE(SameSecret("abc12", "abc123"));
  EXPECT_FALSE(SameSecret("abc1234", "abc123"));
  EXPECT_FALSE(SameSecret("", "abc123"));
  EXPECT_FALSE(SameSecret("", ""));
}

}  // namespace
