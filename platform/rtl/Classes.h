#pragma once
// TObject and TComponent: named components owned by other components. An owner
// frees what it owns; a component freed directly leaves its owner's list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
  // The class name of the original component, compared exactly by some callers.
  virtual const char* ClassName() const { return "TObject"; }
};

enum TOperation { opInsert, opRemove };

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // A duplicate name under one owner is refused with an Exception.
  void SetName(std::string_view name);

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  // Case-insensitive, among the components this one owns.
  TComponent* FindComponent(std::string_view name) const;

  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  // Frees every owned component, last created first.
  void DestroyComponents();
  // Told when a component owned by the same owner tree is inserted or removed.
  virtual void Notification(TComponent* c, TOperation op) { (void)c; (void)op; }

  intptr_t Tag = 0;

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
};

// Clears the reference first, then frees the object: nothing reaches a
// half-destroyed global through it meanwhile.
template <class T>
void FreeAndNil(T*& ref) {
  T* obj = ref;
  ref = nullptr;
  delete obj;
}
