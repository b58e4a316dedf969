/*
 * Renders a form as indented text. One recursive walk gives each control its own line, with
 * children two spaces deeper, then a second walk lists the items of each menu found among the
 * form's components. Both append to a single string that DumpForm returns.
 */
#include "platform/ui/Dump.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

void DumpControl(const TControl& c, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += c.ClassName();
  if (!c.Name().empty()) out += " " + c.Name();
  if (c.HasCaption() && !c.Text().empty()) out += " \"" + c.Text() + "\"";
  c.DumpValues(out);
  if (!c.Enabled()) out += " disabled";
  if (!c.Visible()) out += " hidden";
  // Focus and child controls exist just on windowed controls, so any other control ends as a
  // single line.
  if (auto* w = dynamic_cast<const TWinControl*>(&c); w && w->Focused()) out += " focused";
  out += "\n";
  if (auto* w = dynamic_cast<const TWinControl*>(&c))
    for (int i = 0; i < w->ControlCount(); ++i) DumpControl(*w->Controls(i), depth + 1, out);
}

namespace {
void DumpItems(const TMenuItem& item, int depth, std::string& out) {
  for (int i = 0; i < item.Count(); ++i) {
    const TMenuItem* m = item.Items(i);
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += std::string(m->ClassName()) + " " + m->Name() + " \"" + m->Caption() + "\"";
    if (m->ShortCut()) out += " ShortCut=" + std::to_string(m->ShortCut());
    if (!m->Enabled()) out += " disabled";
    if (!m->Visible()) out += " hidden";
    out += "\n";
    DumpItems(*m, depth + 1, out);
  }
}
}  // namespace

std::string ui::DumpForm(const TControl& form) {
  std::string out;
  DumpControl(form, 0, out);
  // Menus are components, not child controls, so the walk above does not reach them.
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* m = dynamic_cast<const TMenu*>(form.Components(i))) {
      out += std::string(m->ClassName()) + " " + m->Name() + "\n";
      DumpItems(*m->Items(), 1, out);
    }
  return out;
}
