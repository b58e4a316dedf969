#pragma once
// Late-bound automation objects: members are reached by name, as an outside
// component publishes them, and a member the object does not publish raises
// an automation error naming it. `CreateOleObject` knows the stand-ins this
// system ships; any other class name is refused as not registered.
//
// "CobreBemX.ContaCorrente": an account that prints collection documents.
// Each document's own number gets the check digit appended when
// CalculaDacNossoNumero is set; ImprimeBoletosSemPreview writes the documents
// as one PDF in the temporary folder and hands it to `ImprimeArquivo`.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

class EOleError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EOleError"; }
};

class TObjetoAutomacao {
 public:
  TObjetoAutomacao(std::string nome, std::shared_ptr<std::vector<std::string>> rastro);
  virtual ~TObjetoAutomacao() = default;

  // "A.B.C": objects on the way, the last a property.
  Variant Get(const std::string& caminho);
  void Set(const std::string& caminho, const Variant& valor);
  Variant Chama(const std::string& caminho, const std::vector<Variant>& argumentos = {});
  std::shared_ptr<TObjetoAutomacao> Objeto(const std::string& caminho);

  // What was set, in order ("CodigoAgencia = 1234-7"); passwords redacted.
  const std::vector<std::string>& Rastro() const { return *rastro_; }
  const std::string& Nome() const { return nome_; }

  // Where printed files go; the caller sets it (the shell's print).
  static std::function<bool(const std::string&)> ImprimeArquivo;

 protected:
  void Publica(const std::string& propriedade, Variant inicial = Variant());
  void PublicaObjeto(const std::string& nome, std::shared_ptr<TObjetoAutomacao> objeto);
  virtual Variant Metodo(const std::string& nome, const std::vector<Variant>& argumentos);
  virtual Variant Le(const std::string& nome);
  virtual void Escreve(const std::string& nome, const Variant& valor);
  [[noreturn]] void Desconhecido(const std::string& membro) const;
  std::shared_ptr<std::vector<std::string>> rastro_;

 private:
  TObjetoAutomacao* Caminho(const std::string& caminho, std::string& ultimo);
  std::string nome_;
  std::map<std::string, Variant> propriedades_;
  std::map<std::string, std::shared_ptr<TObjetoAutomacao>> objetos_;
};

std::shared_ptr<TObjetoAutomacao> CreateOleObject(const std::string& ClassName);
