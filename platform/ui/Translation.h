#pragma once
// The translation dispatcher and the translation components bound to it
// (languages 1 Portuguese, 2 Spanish, 3 English), and the grid localizer.
// Switching the dispatcher's language re-applies the captions, hints and
// strings of every bound component; an empty translation keeps the text of
// the first (design) language.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/ui/Controls.h"

class TsiLang;

class TsiLangDispatcher : public TComponent {
 public:
  explicit TsiLangDispatcher(TComponent* owner);
  ~TsiLangDispatcher() override;
  UI_CLASS(TsiLangDispatcher)

  int LangCount() const { return static_cast<int>(langNames_.size()); }
  const std::vector<std::string>& LangNames() const { return langNames_; }
  void SetLangNames(std::vector<std::string> names);
  // 1-based; a number outside 1..LangCount raises EInvalidOperation.
  int ActiveLanguage() const { return active_; }
  void SetActiveLanguage(int lang);
  TNotifyEvent OnLanguageChanged;

 private:
  friend class TsiLang;
  std::vector<std::string> langNames_{"Portuguese", "Spanish", "English"};
  int active_ = 1;
  std::vector<TsiLang*> langs_;
};

// The texts of one form (its owner) by language. Entries name the owner's
// components; an entry named as the owner itself is the form's caption.
class TsiLang : public TComponent {
 public:
  explicit TsiLang(TComponent* owner);
  ~TsiLang() override;
  UI_CLASS(TsiLang)

  TsiLangDispatcher* Dispatcher() const { return dispatcher_; }
  // Binding applies the dispatcher's language at once.
  void SetDispatcher(TsiLangDispatcher* d);
  int ActiveLanguage() const { return dispatcher_ ? dispatcher_->ActiveLanguage() : active_; }
  void SetActiveLanguage(int lang);

  using Texts = std::vector<std::string>;  // index 0 = language 1
  void AddCaption(std::string_view component, Texts texts);
  void AddHint(std::string_view component, Texts texts);
  void AddString(std::string_view name, Texts texts);
  // The string in the active language (empty translation: the first one's).
  std::string GetText(std::string_view name) const;
  std::string GetTextOrDefault(std::string_view name) const { return GetText(name); }
  // Puts the texts of `lang` on the owner's components.
  void Apply(int lang);
  void Notification(TComponent* c, TOperation op) override;

 private:
  friend class TsiLangDispatcher;
  static std::string Pick(const Texts& t, int lang);
  TsiLangDispatcher* dispatcher_ = nullptr;
  int active_ = 1;
  std::vector<std::pair<std::string, Texts>> captions_, hints_;
  std::map<std::string, Texts> strings_;
};

// The grid localizer: texts of the grids' own resources by language, from an
// INI file whose sections are the languages (in file order) and whose keys are
// the resource names.
class TcxLocalizer : public TComponent {
 public:
  explicit TcxLocalizer(TComponent* owner);
  UI_CLASS(TcxLocalizer)
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string_view f) { fileName_ = std::string(f); }
  // Raises when the file cannot be read.
  void LoadFromFile(std::string_view fileName);
  int LanguageCount() const { return static_cast<int>(languages_.size()); }
  std::vector<std::string> Languages() const;
  // From 0; an index beyond the file's languages selects the last one.
  int LanguageIndex() const { return languageIndex_; }
  void SetLanguageIndex(int i);
  bool Active() const { return active_; }
  void SetActive(bool v) { active_ = v; }
  // The text of a resource in the selected language; "" when inactive or absent.
  std::string Translate(std::string_view resName) const;

 private:
  std::string fileName_;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> languages_;
  int languageIndex_ = 0;
  bool active_ = false;
};
