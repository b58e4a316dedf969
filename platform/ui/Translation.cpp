/*
 * Switches user-interface texts between languages at run time. A change enters through the
 * dispatcher, which passes the language number to the components bound to it; these find the
 * controls and menu items of their owner by name and set the chosen captions and hints. Named
 * strings are not pushed out but picked when asked for. The binding is held on both sides, as a
 * list and a back pointer, so both destructors must unlink. The grid localizer works apart from
 * this, on texts read from an INI file.
 */
#include "platform/ui/Translation.h"

#include <algorithm>
#include <fstream>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Menus.h"

// ------------------------------------------------------------ the dispatcher

TsiLangDispatcher::TsiLangDispatcher(TComponent* owner) : TComponent(owner) {}

// Without this, a component that outlives the dispatcher would reach into the freed langs_ from
// its own destructor.
TsiLangDispatcher::~TsiLangDispatcher() {
  for (TsiLang* l : langs_) l->dispatcher_ = nullptr;
}

void TsiLangDispatcher::SetLangNames(std::vector<std::string> names) {
  langNames_ = std::move(names);
  // Keeps active_ inside the new list: with 3 active and two names left it becomes 2, with no
  // names 1.
  if (active_ > LangCount()) active_ = std::max(1, LangCount());
}

void TsiLangDispatcher::SetActiveLanguage(int lang) {
  if (lang < 1 || lang > LangCount())
    throw EInvalidOperation("Language " + std::to_string(lang) + " is not one of the " + std::to_string(LangCount()) +
                            " languages of " + Name());
  active_ = lang;
  // Runs over a copy, so that binding or unbinding a component during Apply cannot invalidate the
  // loop.
  for (TsiLang* l : std::vector<TsiLang*>(langs_)) l->Apply(lang);
  if (OnLanguageChanged) OnLanguageChanged(this);
}

// --------------------------------------------------------------- components

TsiLang::TsiLang(TComponent* owner) : TComponent(owner) {}

TsiLang::~TsiLang() { SetDispatcher(nullptr); }

void TsiLang::SetDispatcher(TsiLangDispatcher* d) {
  if (d == dispatcher_) return;
  if (dispatcher_) {
    auto& v = dispatcher_->langs_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  dispatcher_ = d;
  if (d) {
    d->langs_.push_back(this);
    Apply(d->ActiveLanguage());
  }
}

// A bound component forwards the change, so the others on its dispatcher switch too, and its own
// active_ stays as it was.
void TsiLang::SetActiveLanguage(int lang) {
  if (dispatcher_) {
    dispatcher_->SetActiveLanguage(lang);
    return;
  }
  active_ = lang;
  Apply(lang);
}

void TsiLang::AddCaption(std::string_view component, Texts texts) {
  captions_.emplace_back(std::string(component), std::move(texts));
}

void TsiLang::AddHint(std::string_view component, Texts texts) {
  hints_.emplace_back(std::string(component), std::move(texts));
}

void TsiLang::AddString(std::string_view name, Texts texts) { strings_[std::string(name)] = std::move(texts); }

// For {"Sim", "", "Yes"}, language 2 is empty and gives "Sim", 3 gives "Yes", and 4, past the end,
// gives "Sim" again.
std::string TsiLang::Pick(const Texts& t, int lang) {
  if (lang >= 1 && static_cast<size_t>(lang) <= t.size() && !t[static_cast<size_t>(lang - 1)].empty())
    return t[static_cast<size_t>(lang - 1)];
  return t.empty() ? std::string() : t[0];
}

std::string TsiLang::GetText(std::string_view name) const {
  auto it = strings_.find(std::string(name));
  return it == strings_.end() ? std::string() : Pick(it->second, ActiveLanguage());
}

// Leaves active_ alone. An entry that names no component is skipped, since dynamic_cast of a null
// pointer gives null.
void TsiLang::Apply(int lang) {
  TComponent* owner = Owner();
  if (!owner) return;
  auto find = [owner](const std::string& name) -> TComponent* {
    if (SameText(owner->Name(), name)) return owner;
    return owner->FindComponent(name);
  };
  for (const auto& [name, texts] : captions_) {
    TComponent* c = find(name);
    std::string text = Pick(texts, lang);
    if (auto* ctl = dynamic_cast<TControl*>(c)) ctl->SetCaption(text);
    else if (auto* item = dynamic_cast<TMenuItem*>(c)) item->SetCaption(text);
  }
  for (const auto& [name, texts] : hints_) {
    TComponent* c = find(name);
    std::string text = Pick(texts, lang);
    if (auto* ctl = dynamic_cast<TControl*>(c)) ctl->SetHint(text);
    else if (auto* item = dynamic_cast<TMenuItem*>(c)) item->SetHint(text);
  }
}

void TsiLang::Notification(TComponent* c, TOperation op) {
  if (op == opRemove && c == dispatcher_) SetDispatcher(nullptr);
}

// ---------------------------------------------------------------- localizer

TcxLocalizer::TcxLocalizer(TComponent* owner) : TComponent(owner) {}

void TcxLocalizer::LoadFromFile(std::string_view fileName) {
  fileName_ = std::string(fileName);
  // Tested before languages_ is cleared, so a file that cannot be opened leaves the earlier texts
  // in place.
  if (!std::ifstream(fileName_)) throw EFOpenError("Cannot open file \"" + fileName_ + "\"");
  TMemIniFile ini(fileName_);
  TStringList sections;
  ini.ReadSections(&sections);
  languages_.clear();
  for (int i = 0; i < sections.Count(); ++i) {
    std::map<std::string, std::string> texts;
    TStringList keys;
    ini.ReadSection(sections[i], &keys);
    for (int k = 0; k < keys.Count(); ++k) texts[keys[k]] = ini.ReadString(sections[i], keys[k], "");
    languages_.emplace_back(sections[i], std::move(texts));
  }
  // Fits the earlier choice to the new file: index 4 with three sections becomes 2.
  SetLanguageIndex(languageIndex_);
}

std::vector<std::string> TcxLocalizer::Languages() const {
  std::vector<std::string> v;
  for (const auto& l : languages_) v.push_back(l.first);
  return v;
}

void TcxLocalizer::SetLanguageIndex(int i) {
  if (i < 0) i = 0;
  // With nothing loaded the index is kept as given, so a language can be chosen before the file is
  // read.
  if (!languages_.empty() && i >= LanguageCount()) i = LanguageCount() - 1;
  languageIndex_ = i;
}

std::string TcxLocalizer::Translate(std::string_view resName) const {
  if (!active_ || languageIndex_ >= LanguageCount()) return "";
  const auto& texts = languages_[static_cast<size_t>(languageIndex_)].second;
  auto it = texts.find(std::string(resName));
  return it == texts.end() ? std::string() : it->second;
}
