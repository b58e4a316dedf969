/*
 * Stands in, inside the process, for a bank-slip automation object that callers reach by member
 * names given as text. CreateOleObject builds the account with its tree of child objects; Get,
 * Set, Chama and Objeto walk a dotted path with Caminho, and the first three then call the virtual
 * Le, Escreve or Metodo of the object they reach. Member names ignore case, and an unknown one
 * throws EOleError. The whole tree shares one trace, where property writes are recorded. Printing
 * needs documents in the list and ImprimeArquivo set beforehand.
 */
#include "platform/components/Automacao.h"

#include <algorithm>
#include <unistd.h>

#include <cstdlib>

#include "platform/components/DigitosBoleto.h"
#include "platform/print/Report.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"

// One hook for all objects: it gets the path of the finished PDF and returns whether it was
// printed. While it is empty, printing throws.
std::function<bool(const std::string&)> TObjetoAutomacao::ImprimeArquivo;

namespace {

// Gives the form under which members are stored and looked up, so "Senha" and "SENHA" are the same
// key. The lambda takes unsigned char because toupper is undefined for negative values, which
// accented bytes can be as plain char.
std::string Chave(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Texto(const Variant& v) { return VarToStr(v); }

using RastroPtr = std::shared_ptr<std::vector<std::string>>;

// A plain node with properties and no methods of its own. The using declaration makes
// PublicaObjeto public, so the constructors below can hang children on a node they have just made.
class TObjeto : public TObjetoAutomacao {
 public:
  TObjeto(std::string nome, RastroPtr r, std::initializer_list<const char*> propriedades) : TObjetoAutomacao(std::move(nome), r) {
    for (const char* p : propriedades) Publica(p);
  }
  using TObjetoAutomacao::PublicaObjeto;
};

std::shared_ptr<TObjeto> Novo(const std::string& nome, RastroPtr r, std::initializer_list<const char*> p) {
  return std::make_shared<TObjeto>(nome, r, p);
}

// One collection document: payer, dates, values, own number, instructions.
class TDocumento : public TObjetoAutomacao {
 public:
  TDocumento(const std::string& nome, RastroPtr r) : TObjetoAutomacao(nome, r) {
    // NossoNumero is not in this list because Le and Escreve handle it before the property table
    // is searched.
    for (const char* p : {"NumeroDocumento", "NomeSacado", "CPFSacado", "CNPJSacado", "EnderecoSacado", "BairroSacado",
                          "CidadeSacado", "EstadoSacado", "CepSacado", "DataDocumento", "DataVencimento", "DataProcessamento",
                          "ValorDocumento", "ValorJurosDiaAtraso", "PercentualJurosDiaAtraso", "valorMultaAtraso",
                          "PercentualMultaAtraso", "ValorDesconto", "ValorOutrosAcrescimos", "CalculaDacNossoNumero"})
      Publica(p);
    PublicaObjeto("PadroesBoleto", Novo(nome + ".PadroesBoleto", r, {"Demonstrativo", "InstrucoesCaixa"}));
    PublicaObjeto("ControleProcessamentoDocumento",
                  Novo(nome + ".ControleProcessamentoDocumento", r, {"Imprime", "EnviaEmail", "GravaRemessa"}));
    // With false, Add makes entries with Nome and Endereco instead of documents.
    PublicaObjeto("EnderecosEmailSacado", std::make_shared<TLista>(nome + ".EnderecosEmailSacado", r, false));
  }
  // The own number as printed: with its check digit when asked.
  std::string NossoNumeroImpresso() {
    // The text of the flag is tested before AsBoolean, so a flag with empty text counts as "no"
    // and is not converted.
    if (nosso_.empty() || !VarToStr(Get("CalculaDacNossoNumero")).size() || !Get("CalculaDacNossoNumero").AsBoolean())
      return nosso_;
    // The digit goes only into the returned text. nosso_ stays as written, so repeated reads do
    // not pile up digits.
    return nosso_ + std::to_string(DigitoModulo(nosso_, 11));
  }

 protected:
  // Reading may give back more than was written: after "123" is set with the check digit on, the
  // result is "123" followed by its digit.
  Variant Le(const std::string& nome) override {
    if (Chave(nome) == "NOSSONUMERO") return Variant(NossoNumeroImpresso());
    return TObjetoAutomacao::Le(nome);
  }
  // The trace gets the number as written, without a check digit. The early return matters: the
  // base class would throw, as this name is not published.
  void Escreve(const std::string& nome, const Variant& valor) override {
    if (Chave(nome) == "NOSSONUMERO") {
      nosso_ = Texto(valor);
      rastro_->push_back(Nome() + ".NossoNumero = " + nosso_);
      return;
    }
    TObjetoAutomacao::Escreve(nome, valor);
  }

 public:
  // A list whose Add gives a new document (or an e-mail address entry).
  class TLista : public TObjetoAutomacao {
   public:
    TLista(std::string nome, RastroPtr r, bool documentos) : TObjetoAutomacao(std::move(nome), r), documentos_(documentos) {}
    // Ownership is shared with whoever got an element from Objeto, so such an element outlives
    // Clear.
    std::vector<std::shared_ptr<TObjetoAutomacao>> Itens;

   protected:
    Variant Metodo(const std::string& nome, const std::vector<Variant>&) override {
      const std::string k = Chave(nome);
      if (k == "CLEAR") {
        // Numbering starts again at 0, so later documents reuse the names of earlier ones in the
        // trace.
        Itens.clear();
        return Variant();
      }
      if (k == "ADD") {
        // The name is made before the push, so the size is the new element's index. For the first
        // one it is "[0]", and the size of 1 minus 1 below returns the same 0.
        const std::string n = Nome() + "[" + std::to_string(Itens.size()) + "]";
        if (documentos_) Itens.push_back(std::make_shared<TDocumento>(n, rastro_));
        else Itens.push_back(Novo(n, rastro_, {"Nome", "Endereco"}));
        return Variant(static_cast<int>(Itens.size()) - 1);
      }
      if (k == "COUNT") return Variant(static_cast<int>(Itens.size()));
      // Throws, so no value has to be returned here.
      Desconhecido(nome);
    }

   private:
    bool documentos_;
  };

 private:
  std::string nosso_;
};

// The root object: account settings, the layout and e-mail defaults, and the documents to print.
class TContaCorrente : public TObjetoAutomacao {
 public:
  explicit TContaCorrente(RastroPtr r) : TObjetoAutomacao("CobreBemX.ContaCorrente", r) {
    for (const char* p : {"CodigoAgencia", "NumeroContaCorrente", "CodigoCedente", "InicioNossoNumero", "FimNossoNumero",
                          "ProximoNossoNumero"})
      Publica(p);
    Publica("MascaraNossoNumero", Variant(std::string("10")));
    // These long names serve the trace and error messages. Lookup uses the keys given to
    // PublicaObjeto, so the mail server is reached as
    // "PadroesBoleto.PadroesBoletoEmail.SMTP.Servidor".
    const std::string n = Nome() + ".PadroesBoleto";
    auto padroes = Novo(n, r, {});
    padroes->PublicaObjeto("PadroesBoletoImpresso",
                           Novo(n + ".PadroesBoletoImpresso", r,
                                {"LayoutBoleto", "HTMLReciboPersonalizado", "CaminhoImagensCodigoBarras", "ArquivoLogotipo",
                                 "MargemSuperior"}));
    auto email = Novo(n + ".PadroesBoletoEmail", r, {"URLImagensCodigoBarras", "URLLogotipo"});
    email->PublicaObjeto("SMTP", Novo(n + ".PadroesBoletoEmail.SMTP", r, {"Servidor", "Porta", "Usuario", "Senha"}));
    auto padroesEmail = Novo(n + ".PadroesBoletoEmail.PadroesEmail", r, {"Assunto", "FormaEnvio"});
    padroesEmail->PublicaObjeto("EmailFrom", Novo(n + ".PadroesBoletoEmail.PadroesEmail.EmailFrom", r, {"Endereco", "Nome"}));
    email->PublicaObjeto("PadroesEmail", padroesEmail);
    padroes->PublicaObjeto("PadroesBoletoEmail", email);
    PublicaObjeto("PadroesBoleto", padroes);
    // The same list is kept twice: typed for Imprime, and published so that callers can reach it
    // by name.
    documentos_ = std::make_shared<TDocumento::TLista>(Nome() + ".DocumentosCobranca", r, true);
    PublicaObjeto("DocumentosCobranca", documentos_);
  }

 protected:
  // The one method of the account; other names go to the base class, which throws. An empty list
  // is refused before any file is created.
  Variant Metodo(const std::string& nome, const std::vector<Variant>& argumentos) override {
    if (Chave(nome) != "IMPRIMEBOLETOSSEMPREVIEW") return TObjetoAutomacao::Metodo(nome, argumentos);
    if (documentos_->Itens.empty()) throw EOleError("CobreBemX.ContaCorrente: não há documentos para imprimir.");
    const std::string caminho = Imprime();
    // A missing hook and a hook that returns false end in the same error. On success the caller
    // gets the path of the PDF.
    if (!ImprimeArquivo || !ImprimeArquivo(caminho)) throw EOleError("CobreBemX.ContaCorrente: a impressão de " + caminho + " falhou.");
    return Variant(caminho);
  }

 private:
  // Lays out one band per document, 60 high, with six lines at 0, 6, 12, 18, 24 and 30. Each line
  // is 5 high, which leaves a gap of 1 between them.
  std::string Imprime() {
    using print::report::BandKind;
    using print::report::Element;
    print::report::TBandedReport r;
    r.Title = "Boletos";
    auto linha = [](double top, const std::string& texto) {
      Element e;
      e.kind = Element::Label;
      e.left = 0, e.top = top, e.width = 190, e.height = 5;
      e.text = texto;
      return e;
    };
    for (auto& item : documentos_->Itens) {
      // The cast holds because this list was made with documentos true, so Add puts only
      // TDocumento objects in it.
      auto* d = static_cast<TDocumento*>(item.get());
      auto& banda = r.AddBand(BandKind::Title, 60);
      const std::string ag = Texto(Get("CodigoAgencia")), conta = Texto(Get("NumeroContaCorrente"));
      banda.elements.push_back(linha(0, "Agência/Código do cedente: " + ag + " / " + Texto(Get("CodigoCedente")) + "  Conta: " + conta));
      banda.elements.push_back(linha(6, "Nosso número: " + d->NossoNumeroImpresso() + "  Documento: " +
                                            Texto(d->Get("NumeroDocumento"))));
      // Both tax numbers are printed without a separator, which reads well when only one is filled
      // in.
      banda.elements.push_back(linha(12, "Sacado: " + Texto(d->Get("NomeSacado")) + " " + Texto(d->Get("CNPJSacado")) +
                                             Texto(d->Get("CPFSacado"))));
      banda.elements.push_back(linha(18, Texto(d->Get("EnderecoSacado")) + " " + Texto(d->Get("BairroSacado")) + " " +
                                             Texto(d->Get("CidadeSacado")) + "/" + Texto(d->Get("EstadoSacado")) + " " +
                                             Texto(d->Get("CepSacado"))));
      banda.elements.push_back(linha(24, "Vencimento: " + Texto(d->Get("DataVencimento")) + "  Valor: " +
                                             Texto(d->Get("ValorDocumento"))));
      banda.elements.push_back(linha(30, Texto(d->Get("PadroesBoleto.InstrucoesCaixa"))));
    }
    // a unique file in the user's own temporary folder
    std::string modelo = rtl::UserTempFolder() + "cobrebemx-XXXXXX.pdf";
    // The 4 is the length of ".pdf": mkstemps replaces the six X before it, in modelo itself, and
    // creates the file. The descriptor is not needed, since the bytes are written by path.
    const int fd = ::mkstemps(modelo.data(), 4);
    if (fd < 0) throw EOleError("CobreBemX.ContaCorrente: não foi possível criar o arquivo do boleto.");
    ::close(fd);
    rtl::WriteFileBytes(modelo, print::report::RenderPdf(r.Prepare()));
    return modelo;
  }
  std::shared_ptr<TDocumento::TLista> documentos_;
};

}  // namespace

TObjetoAutomacao::TObjetoAutomacao(std::string nome, std::shared_ptr<std::vector<std::string>> rastro)
    : rastro_(std::move(rastro)), nome_(std::move(nome)) {}

// Publishing is what makes a name known: Le and Escreve refuse names that are not in this table.
// Publishing a name again replaces its value.
void TObjetoAutomacao::Publica(const std::string& p, Variant inicial) { propriedades_[Chave(p)] = inicial; }
void TObjetoAutomacao::PublicaObjeto(const std::string& n, std::shared_ptr<TObjetoAutomacao> o) { objetos_[Chave(n)] = o; }

// Always throws, so callers may end on it without a return.
void TObjetoAutomacao::Desconhecido(const std::string& membro) const {
  throw EOleError("O objeto de automação " + nome_ + " não tem o membro '" + membro + "'.");
}

// Follows every part but the last and leaves that one in ultimo. For
// "PadroesBoleto.InstrucoesCaixa" it returns the PadroesBoleto child with ultimo
// "InstrucoesCaixa"; without a dot it returns this object. The pointer is borrowed from the tree.
// An index such as "[0]" is not understood here, so a list element must first be fetched with
// Objeto.
TObjetoAutomacao* TObjetoAutomacao::Caminho(const std::string& caminho, std::string& ultimo) {
  TObjetoAutomacao* o = this;
  std::string resto = caminho;
  for (size_t ponto; (ponto = resto.find('.')) != std::string::npos; resto.erase(0, ponto + 1)) {
    const std::string parte = resto.substr(0, ponto);
    auto it = o->objetos_.find(Chave(parte));
    if (it == o->objetos_.end()) o->Desconhecido(parte);
    o = it->second.get();
  }
  ultimo = resto;
  return o;
}

Variant TObjetoAutomacao::Le(const std::string& n) {
  auto it = propriedades_.find(Chave(n));
  if (it == propriedades_.end()) Desconhecido(n);
  return it->second;
}

// An unknown name throws before anything is stored or traced.
void TObjetoAutomacao::Escreve(const std::string& n, const Variant& v) {
  auto it = propriedades_.find(Chave(n));
  if (it == propriedades_.end()) Desconhecido(n);
  it->second = v;
  // The test uses the upper-case key, so no spelling of the name gets the password into the trace.
  // The property itself keeps the real value.
  const bool segredo = Chave(n) == "SENHA";
  rastro_->push_back(nome_ + "." + n + " = " + (segredo ? std::string("[redacted]") : Texto(v)));
}

Variant TObjetoAutomacao::Metodo(const std::string& n, const std::vector<Variant>&) { Desconhecido(n); }

Variant TObjetoAutomacao::Get(const std::string& caminho) {
  std::string ultimo;
  return Caminho(caminho, ultimo)->Le(ultimo);
}

void TObjetoAutomacao::Set(const std::string& caminho, const Variant& valor) {
  std::string ultimo;
  Caminho(caminho, ultimo)->Escreve(ultimo, valor);
}

// "DocumentosCobranca.Add", for example, reaches the list and runs its Metodo with "Add", which
// returns the new index.
Variant TObjetoAutomacao::Chama(const std::string& caminho, const std::vector<Variant>& argumentos) {
  std::string ultimo;
  return Caminho(caminho, ultimo)->Metodo(ultimo, argumentos);
}

// Returns a child as a shared pointer. An exact name is tried first, then a list element by index.
std::shared_ptr<TObjetoAutomacao> TObjetoAutomacao::Objeto(const std::string& caminho) {
  std::string ultimo;
  TObjetoAutomacao* o = Caminho(caminho, ultimo);
  auto it = o->objetos_.find(Chave(ultimo));
  if (it != o->objetos_.end()) return it->second;
  // an element of a list: "DocumentosCobranca[0]"
  const size_t abre = ultimo.find('[');
  if (abre != std::string::npos) {
    auto lista = o->objetos_.find(Chave(ultimo.substr(0, abre)));
    if (lista != o->objetos_.end())
      if (auto* l = dynamic_cast<TDocumento::TLista*>(lista->second.get())) {
        // For "DocumentosCobranca[0]" abre is 18, so the number is read from position 19 and
        // reading stops at the bracket. An index past the end falls through to the error below.
        const size_t i = std::strtoul(ultimo.c_str() + abre + 1, nullptr, 10);
        if (i < l->Itens.size()) return l->Itens[i];
      }
  }
  o->Desconhecido(ultimo);
}

// The class name must match exactly, case included, unlike member names. Each call starts a new
// account with its own empty trace.
std::shared_ptr<TObjetoAutomacao> CreateOleObject(const std::string& ClassName) {
  if (ClassName == "CobreBemX.ContaCorrente")
    return std::make_shared<TContaCorrente>(std::make_shared<std::vector<std::string>>());
  throw EOleError("Classe não registrada: " + ClassName);
}
