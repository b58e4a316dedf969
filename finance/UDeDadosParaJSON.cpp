#include "finance/UDeDadosParaJSON.h"

#include <memory>
#include <vector>

#include "framework/Rotinas.h"
#include "platform/db/DB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

TStringList* ListaCamposBoleto = nullptr;
// A reference to the pointer variable, not a copy of its value: when the list is created, freed or
// set to null, both names see the change at once.
TStringList*& ListaCamposTitulo = ListaCamposBoleto;
TStringList* ListaCamposImpressao = nullptr;
TStringList* ListaCamposCedente = nullptr;
TStringList* ListaCamposConta = nullptr;
TStringList* ListaCamposConvenio = nullptr;

namespace {

// The mapping objects, owned here for the lists that point at them.
std::vector<std::unique_ptr<TDeDadosParaJSON>>& Objetos() {
  // Built on first use, which happens inside carga's constructor. It is therefore complete before
  // carga is, and is destroyed after carga's destructor has cleared it.
  static std::vector<std::unique_ptr<TDeDadosParaJSON>> objetos;
  return objetos;
}

void Adiciona(TStringList* lista, const std::string& texto, const std::string& coluna, const std::string& chave,
              TJSONTipoCampo tipo) {
  // The list keeps a raw pointer. It stays valid when the vector grows, because growth moves the
  // unique_ptr and not the mapping it owns.
  Objetos().push_back(std::make_unique<TDeDadosParaJSON>(coluna, chave, tipo));
  lista->AddObject(texto, Objetos().back().get());
}

struct Entrada {
  const char* coluna;
  const char* chave;
};

// The title request's keys in their order; an empty column always sends its key empty.
const Entrada kBoleto[58] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento"},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco"},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ"},
    {"EMAIL_FINANCEIRO", "SacadoEmail"},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"},
    {"BAIRRO", "SacadoEnderecoBairro"},
    {"CEP", "SacadoEnderecoCep"},
    {"CIDADE", "SacadoEnderecoCidade"},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"},
    {"ENDERECO", "SacadoEnderecoLogradouro"},
    {"SacadoEnderecoPais", "SacadoEnderecoPais"},
    {"UF", "SacadoEnderecoUf"},
    {"NOME_CLIENTE", "SacadoNome"},
    {"SacadoTelefone", "SacadoTelefone"},
    {"SacadoCelular", "SacadoCelular"},
    {"DATA_EMISSAO", "TituloDataEmissao"},
    {"DATA_VENCIMENTO", "TituloDataVencimento"},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero"},
    {"NUMERO_TITULO", "TituloNumeroDocumento"},
    {"VALOR", "TituloValor"},
    {"ACEITE_COBRANCA", "TituloAceite"},
    {"TituloDocEspecie", "TituloDocEspecie"},
    {"", "TituloCodDesconto"},
    {"DATA_DESCONTO", "TituloDataDesconto"},
    {"DESCONTO", "TituloValorDescontoTaxa"},
    {"", "TituloCodDesconto2"},
    {"", "TituloDataDesconto2"},
    {"", "TituloValorDescontoTaxa2"},
    {"", "TituloCodigoJuros"},
    {"", "TituloDataJuros"},
    {"", "TituloValorJuros"},
    {"TituloCodigoMulta", "TituloCodigoMulta"},
    {"TituloDataMulta", "TituloDataMulta"},
    {"MULTA", "TituloValorMultaTaxa"},
    {"TituloCodProtesto", "TituloCodProtesto"},
    {"DIAS_PROTESTO", "TituloPrazoProtesto"},
    {"", "TituloCodBaixaDevolucao"},
    {"", "TituloPrazoBaixa"},
    {"", "TituloSacadorAvalista"},
    {"", "TituloSacadorAvalistaEndereco"},
    {"", "TituloSacadorAvalistaCidade"},
    {"", "TituloSacadorAvalistaCEP"},
    {"", "TituloSacadorAvalistaUF"},
    {"", "TituloInscricaoSacadorAvalista"},
    {"", "TituloEmissaoBoleto"},
    {"", "TituloCategoria"},
    {"", "TituloPostagemBoleto"},
    {"", "TituloCodEmissaoBloqueto"},
    {"", "TituloOutrosAcrescimos"},
    {"", "TituloInformacoesAdicionais"},
    {"", "TituloInstrucoes"},
    {"", "TituloParcela"},
    {"", "TituloVariacaoCarteira"},
    {"", "TituloCodigoReferencia"},
    {"", "TituloTipoCobranca"},
};

// Loaded with the library, freed with it.
struct Carga {
  // Runs during static initialisation. The list pointers and kBoleto have constant initial values,
  // so they are ready by then whatever order the source files are initialised in.
  Carga() { CriaListasCamposJSON(); }
  ~Carga() { LiberaListasCamposJSON(); }
} carga;

bool Flutuante(TFieldType t) { return t == ftFloat || t == ftCurrency || t == ftBCD; }
bool Inteiro(TFieldType t) {
  return t == ftInteger || t == ftSmallint || t == ftWord || t == ftLargeint || t == ftAutoInc || t == ftShortint;
}
bool EmBranco(const std::string& s) { return Trim(s).empty(); }

// Gives 0 to 15, or -1 for a character that is no hex digit, so callers test the sign before using
// the value: 'f' gives 15, 'g' gives -1.
int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void NaoEHex(const std::string& texto) {
  throw EConvertError("'" + texto + "' is not a valid hexadecimal value");
}

std::string Caractere(unsigned codigo) { return rtl::FromCodePoints(std::u32string(1, static_cast<char32_t>(codigo))); }

}  // namespace

void CriaListasCamposJSON() {
  // One pointer stands for the whole set. This holds because LiberaListasCamposJSON sets the five
  // back to null together, after which a new call fills them again.
  if (ListaCamposBoleto) return;
  ListaCamposBoleto = new TStringList;
  // The column name doubles as the item text. TituloValor alone is money; the rest go as strings,
  // so dates such as DATA_VENCIMENTO are sent as the text the data set gives for them.
  for (const Entrada& e : kBoleto)
    Adiciona(ListaCamposBoleto, e.coluna, e.coluna, e.chave,
             std::string(e.chave) == "TituloValor" ? tpMoney : tpString);
  ListaCamposImpressao = new TStringList;
  Adiciona(ListaCamposImpressao, "TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger);
  // Keys no request reads: kept with empty columns, as the service names them.
  auto porChave = [](TStringList*& lista, std::initializer_list<std::pair<const char*, TJSONTipoCampo>> chaves) {
    lista = new TStringList;
    // The key goes into the item text while the mapping's own column and key stay empty. Passed to
    // LinhaParaJSON, such a list would put its values under one empty key.
    for (const auto& [chave, tipo] : chaves) Adiciona(lista, chave, "", "", tipo);
  };
  porChave(ListaCamposCedente, {{"CedenteRazaoSocial", tpString}, {"CedenteNomeFantasia", tpString},
                                {"CedenteCPFCNPJ", tpString}, {"CedenteEnderecoLogradouro", tpString},
                                {"CedenteEnderecoNumero", tpString}, {"CedenteEnderecoComplemento", tpString},
                                {"CedenteEnderecoBairro", tpString}, {"CedenteEnderecoCEP", tpString},
                                {"CedenteEnderecoCidadeIBGE", tpString}, {"CedenteTelefone", tpString},
                                {"CedenteEmail", tpString}});
  porChave(ListaCamposConta, {{"ContaCodigoBanco", tpString}, {"ContaAgencia", tpString}, {"ContaAgenciaDV", tpString},
                              {"ContaNumero", tpString}, {"ContaNumeroDV", tpString}, {"ContaTipo", tpString},
                              {"ContaCodigoBeneficiario", tpString}, {"ContaCodigoEmpresa", tpString},
                              {"ContaValidacaoAtiva", tpBoolean}, {"ContaImpressaoAtualizada", tpBoolean}});
  porChave(ListaCamposConvenio,
           {{"ConvenioNumero", tpString}, {"ConvenioDescricao", tpString}, {"ConvenioCarteira", tpString},
            {"ConvenioEspecie", tpString}, {"ConvenioPadraoCNAB", tpString}, {"ConvenioReiniciarDiariamente", tpBoolean},
            {"ConvenioNumeroRemessa", tpString}, {"ConvenioUtilizaVan", tpBoolean}, {"Conta", tpInteger},
            {"ConvenioDensidaDeRemessa", tpInteger}, {"ConvenioApiId", tpString}, {"ConvenioApiKey", tpString},
            {"ConvenioApiSecret", tpString}, {"ConvenioEstacao", tpString}, {"ConvenioNossoNumeroBanco", tpBoolean}});
}

void LiberaListasCamposJSON() {
  for (TStringList** l : {&ListaCamposBoleto, &ListaCamposImpressao, &ListaCamposCedente, &ListaCamposConta,
                          &ListaCamposConvenio}) {
    // The lists go before the mappings they point at, so no list is left holding pointers to freed
    // objects.
    delete *l;
    *l = nullptr;
  }
  Objetos().clear();
}

nlohmann::ordered_json LinhaParaJSON(TDataSet& dados, TStringList& lista) {
  // The print list is recognised by address, not by content: a copy of it would be handled by the
  // title rules.
  const bool impressao = &lista == ListaCamposImpressao;
  // ordered_json keeps insertion order, which is what makes the keys follow the list. A plain json
  // object would sort them by name.
  nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
  for (int i = 0; i < lista.Count(); ++i) {
    const auto* m = static_cast<const TDeDadosParaJSON*>(lista.Objects(i));
    if (!m) continue;
    // An empty column name and a column the query does not return end the same way, with no field,
    // and take the default for their type below.
    TField* campo = m->NomeColunaDataSet.empty() ? nullptr : dados.FindField(m->NomeColunaDataSet);
    const std::string& chave = m->NomeColunaAPI;
    if (!campo) {
      switch (m->TipoDoCampoJSON) {
        case tpString: objeto[chave] = ""; break;
        case tpBoolean: objeto[chave] = false; break;
        case tpDate:
        case tpDateTime: objeto[chave] = nullptr; break;
        // A missing amount is 0 in a title request, but in a print request the key is left out
        // altogether.
        case tpMoney:
          if (!impressao) objeto[chave] = 0;
          break;
        default: objeto[chave] = 0; break;
      }
      continue;
    }
    const TFieldType tipo = campo->DataType();
    const std::string texto = campo->AsString();
    switch (m->TipoDoCampoJSON) {
      // Title requests lose the capital "Á" and nothing else: "ÁGUA CAFÉ" becomes "AGUA CAFÉ".
      // Print requests keep the text as it is.
      case tpString: objeto[chave] = impressao ? texto : StringReplace(texto, "Á", "A", {rfReplaceAll}); break;
      // A fractional column goes as text in a title request and as a JSON number in a print
      // request. A column that is neither fractional nor whole writes no key.
      case tpNumeric:
        if (Flutuante(tipo)) {
          if (impressao) objeto[chave] = campo->AsFloat();
          else objeto[chave] = texto;
        } else if (Inteiro(tipo)) {
          objeto[chave] = campo->AsLargeInt();
        }
        break;
      case tpInteger: objeto[chave] = campo->AsLargeInt(); break;
      case tpBoolean: objeto[chave] = campo->AsBoolean(); break;
      case tpDate:
        if (EmBranco(texto)) objeto[chave] = nullptr;
        else objeto[chave] = FormatDateTime("dd-mm-yyyy", campo->AsDateTime());
        break;
      case tpDateTime:
        // A blank date becomes null instead of being formatted. The two requests differ only in
        // the mark before the milliseconds, a colon for print and a point for title.
        if (EmBranco(texto)) objeto[chave] = nullptr;
        else
          objeto[chave] = FormatDateTime(impressao ? "dd-mm-yyyy\"T\"hh:nn:ss:zzz" : "dd-mm-yyyy\"T\"hh:nn:ss.zzz",
                                         campo->AsDateTime());
        break;
      case tpMoney:
        // Formatted text, not a JSON number: 1234.5 goes out with a thousands separator and two
        // decimals. A print request, or a column that is not fractional, leaves the key out.
        if (!impressao && Flutuante(tipo)) objeto[chave] = FormatFloat("#,##0.00", campo->AsFloat());
        break;
    }
  }
  return objeto;
}

// ---- text helpers

std::string TFMXUtils::StringToHex(const std::string& texto) {
  std::string hex;
  char buf[16];
  for (char32_t c : rtl::ToCodePoints(texto)) {
    // At least two digits per code point, and more above 255: "A" gives 41, "€" gives 20AC.
    // HexToString reads fixed pairs, so it can split back only characters up to 255.
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(c));
    hex += buf;
  }
  return hex;
}

std::string TFMXUtils::HexToString(const std::string& hex) {
  std::u32string caracteres;
  // Reads whole pairs; an odd digit left at the end is ignored.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int a = ValorHex(hex[i]), b = ValorHex(hex[i + 1]);
    if (a < 0 || b < 0) NaoEHex(hex.substr(i, 2));
    caracteres += static_cast<char32_t>(a * 16 + b);
  }
  // the first character is dropped and at most the next 100 kept
  if (caracteres.empty()) return "";
  // "004142" decodes to three characters, loses the first and returns "AB". With a single
  // character the start equals the length, which substr allows, and the result is empty.
  return rtl::FromCodePoints(caracteres.substr(1, 100));
}

std::string TFMXUtils::ReplaceHexToString(const std::string& texto) {
  std::string s = texto;
  // The search restarts from the beginning after each replacement, so an escape formed by an
  // earlier one is decoded too. It ends because six bytes are replaced by at most two each time.
  for (size_t p; (p = s.find("\\u")) != std::string::npos;) {
    const std::string escape = s.substr(p, 6);
    // An escape cut off by the end of the text raises the conversion error instead of being left
    // in place.
    if (escape.size() < 6) NaoEHex(escape.substr(2));
    for (size_t k = 2; k < 6; ++k)
      if (ValorHex(escape[k]) < 0) NaoEHex(escape.substr(2));
    // the code is the escape's last two digits
    const std::string c = Caractere(static_cast<unsigned>(ValorHex(escape[4]) * 16 + ValorHex(escape[5])));
    s = StringReplace(s, escape, c, {rfReplaceAll});
  }
  return s;
}

std::string TFMXUtils::ReplaceCommaText(const std::string& texto) { return StringReplace(texto, "\"", "", {rfReplaceAll}); }

std::string TFMXUtils::RemoveAcento(const std::string& texto) {
  std::string ascii;
  // Characters that are still not ASCII after the accents are removed become one "?" per code
  // point, so a multi-byte character does not turn into several marks.
  for (char32_t c : rtl::ToCodePoints(RemoveAcentosLatin1(texto))) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  return ascii;
}
