#pragma once
// Exception classes of the run-time layer. Every error that reaches a caller is
// one of these, with a message a user can read.
//
// Each class has its destructor defined in Exceptions.cpp: that out-of-line key
// function puts its type information and virtual table in this library alone,
// so an exception raised inside a plug-in stays readable after the plug-in is
// unloaded.
#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  void SetMessage(std::string m) { message_ = std::move(m); }
  const char* what() const noexcept override { return message_.c_str(); }
  virtual const char* ClassName() const { return "Exception"; }
  ~Exception() override;

 private:
  std::string message_;
};

// The silent abort: ends an action without any message.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  explicit EAbort(std::string m) : Exception(std::move(m)) {}
  const char* ClassName() const override { return "EAbort"; }
  ~EAbort() override;
};
[[noreturn]] inline void Abort() { throw EAbort(); }

class EConvertError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EConvertError"; }
  ~EConvertError() override;
};

class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EInvalidOperation"; }
  ~EInvalidOperation() override;
};

class EVariantError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EVariantError"; }
  ~EVariantError() override;
};

class EVariantTypeCastError : public EVariantError {
 public:
  using EVariantError::EVariantError;
  const char* ClassName() const override { return "EVariantTypeCastError"; }
  ~EVariantTypeCastError() override;
};

// Index out of range or an operation a list refuses (a sorted list's Insert).
class EListError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EListError"; }
  ~EListError() override;
};
class EStringListError : public EListError {
 public:
  using EListError::EListError;
  const char* ClassName() const override { return "EStringListError"; }
  ~EStringListError() override;
};

// File open / create failures of streams, lists and INI files.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EStreamError"; }
  ~EStreamError() override;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
  const char* ClassName() const override { return "EFOpenError"; }
  ~EFOpenError() override;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
  const char* ClassName() const override { return "EFCreateError"; }
  ~EFCreateError() override;
};

class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EDatabaseError"; }
  ~EDatabaseError() override;
};

// An error raised by the database itself: its code (the nnnnn of "ORA-nnnnn")
// and its text, passed through unchanged.
class EDBEngineError : public EDatabaseError {
 public:
  EDBEngineError(int code, std::string message) : EDatabaseError(std::move(message)), code_(code) {}
  int ErrorCode() const { return code_; }
  const char* ClassName() const override { return "EDBEngineError"; }
  ~EDBEngineError() override;

 private:
  int code_;
};
