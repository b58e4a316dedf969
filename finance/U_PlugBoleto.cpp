/*
 * Registers bank slips with a web service and fetches their PDFs, exchanging JSON over HTTP. On
 * inclusion each title row becomes a JSON object that is posted alone, and the integration id in
 * the answer is written back to the title. Printing starts from that id: the slip's situation is
 * queried, a print request yields a protocol, and after a fixed wait the PDF is downloaded by that
 * protocol. The PDF then goes into a database row per title or into one file per batch. Each of
 * these operations creates its own client and fills the shared field lists before building JSON.
 */
#include "finance/U_PlugBoleto.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <cstdio>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "finance/UDeDadosParaJSON.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Secrets.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

namespace {

using json = nlohmann::ordered_json;

const char* const kConsulta = "/api/v1/boletos";
const char* const kInclusao = "/api/v1/boletos/lote";
const char* const kImpressao = "/api/v1/boletos/impressao/lote";

// A status of 400 or above, with the answer's body.
class EProtocoloHttp : public net::ENetError {
 public:
  EProtocoloHttp(long status, std::string body, std::string message)
      : net::ENetError(net::Cause::HttpStatus, std::move(message), status), Body(std::move(body)) {}
  // Kept apart from the message so that the inclusion can show the service's own answer when a 400
  // arrives and there is no log.
  std::string Body;
};

// An unset variable and an empty one count as the same. Either raises when the setting is required
// and gives an empty text when it is optional, which lets Espera fall back to its default.
std::string Ambiente(const char* nome, bool obrigatorio = true) {
  const char* v = std::getenv(nome);
  std::string s = v ? v : "";
  if (s.empty() && obrigatorio)
    throw Exception(std::string("O serviço de boletos não está configurado (") + nome + ").");
  return s;
}

int Espera(const char* nome, int padrao) {
  const std::string v = Ambiente(nome, false);
  if (v.empty()) return padrao;
  try {
    // A negative number passes this line without returning and reaches the throw below, as does
    // text that std::stoi rejects or a number beyond int. Zero is accepted and means no wait.
    const int ms = std::stoi(v);
    if (ms >= 0) return ms;
  } catch (const std::exception&) {
  }
  throw Exception(std::string(nome) + " deve ser um número de milissegundos.");
}

// The paths appended to a base start with a slash, so "host/app//" is cut to "host/app" to keep
// the joined address from having doubled slashes.
std::string SemBarraFinal(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

json LeResposta(const std::string& corpo) {
  // With exceptions turned off, the parser returns a discarded value for malformed text, so
  // callers see the same Exception type for bad JSON as for a missing "_dados".
  json j = json::parse(corpo, nullptr, false);
  if (j.is_discarded()) throw Exception("A resposta do serviço de boletos não é JSON.");
  // Callers index "_dados" on const objects, where nlohmann::json leaves the result for an absent
  // key undefined. This check is the precondition for that indexing.
  if (!j.is_object() || !j.contains("_dados")) throw Exception("A resposta do serviço de boletos não traz \"_dados\".");
  return j;
}

// Lets ids and situations arrive as strings or numbers: "12" and 12 both give 12 without quotes.
// Null, the default that callers pass for an absent field, gives an empty text.
std::string Texto(const json& v) { return v.is_string() ? v.get<std::string>() : v.is_null() ? "" : v.dump(); }

// A body in the service's code page: one byte per character. A character it
// cannot carry is refused here, before anything is sent.
std::string ParaWindows1252(const std::string& utf8, const std::string& titulo) {
  std::string bytes;
  for (char32_t c : rtl::ToCodePoints(utf8)) {
    // Code points up to U+00FF keep their number as the byte value, so "ç" (U+00E7) leaves as the
    // single byte E7. Anything higher would be cut to its low eight bits by the cast below, hence
    // the refusal.
    if (c > 0xFF)
      throw Exception("O título nosso número " + titulo + " tem o caractere '" + rtl::FromCodePoints(std::u32string(1, c)) +
                      "', que o serviço de boletos não aceita. Corrija o cadastro e gere o boleto de novo.");
    bytes += static_cast<char>(c);
  }
  return bytes;
}

// A column the dataset lacks reads as an empty text, and as 0 in Numero, instead of raising. A
// misspelt column name therefore shows up as a blank value, not as an error.
std::string Campo(TDataSet& d, const char* nome) {
  TField* f = d.FindField(nome);
  return f ? f->AsString() : "";
}
double Numero(TDataSet& d, const char* nome) {
  TField* f = d.FindField(nome);
  return f ? f->AsFloat() : 0;
}

// The first row of a lookup of the title (empty texts when there is none);
// nothing when the lookup fails.
std::optional<std::vector<std::string>> Primeira(const std::string& sql, double titulo,
                                                 std::initializer_list<const char*> colunas) {
  // The three outcomes differ for the caller: a row gives its values, no row gives one empty text
  // per column, and a failed query gives nullopt. The result has as many entries as there are
  // columns, so indexing by column position is valid once it holds a value.
  try {
    auto q = NovaConsulta({sql});
    q->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(titulo);
    q->Open();
    std::vector<std::string> valores;
    for (const char* c : colunas) valores.push_back(q->Eof() ? "" : q->FieldByName(c).AsString());
    return valores;
  } catch (const Exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::string SubstituiVariaveisRelacionadas(double Titulo, std::string Texto) {
  auto troca = [&](const std::string& de, const std::string& para) { Texto = StringReplace(Texto, de, para, {rfReplaceAll}); };
  // Each lookup runs on its own, so one that fails leaves only its own placeholder standing. A
  // lookup that succeeds without finding a row replaces the placeholder with an empty text, which
  // removes it.
  if (auto v = Primeira("SELECT NVL(NS.NOTA_SAIDA,'')NOTA_SAIDA FROM ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER RTR, "
                        "ZELOR_MAT.NOTA_SAIDA NS WHERE RTR.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
                        "AND RTR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
                        Titulo, {"NOTA_SAIDA"}))
    troca("<numero nota>", (*v)[0]);
  if (auto v = Primeira("SELECT P.NUMERO_PEDIDO FROM ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER RTR, ZELOR_VEN.PEDIDO P "
                        "WHERE RTR.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                        "AND RTR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
                        Titulo, {"NUMERO_PEDIDO"}))
    troca("<numero pedido>", (*v)[0]);
  if (auto v = Primeira("SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE FROM ZELOR_FIN.TITULO_RECEBER "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
                        Titulo, {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE"})) {
    troca("<codigo cliente>", (*v)[0]);
    troca("<codigo agente>", (*v)[1]);
  }
  return Texto;
}

namespace {

std::string SubstituiVariaveis(TDataSet& titulos, std::string texto) {
  // The placeholders that need database lookups go first; the rest are filled from the current row
  // of the titles, so the cursor must stand on the title being sent.
  texto = SubstituiVariaveisRelacionadas(Numero(titulos, "SEQUENCIAL_TITULO_RECEBER"), std::move(texto));
  auto troca = [&](const std::string& de, const std::string& para) { texto = StringReplace(texto, de, para, {rfReplaceAll}); };
  // The whole phrase depends on the amount: with no abatement the placeholder disappears, leaving
  // no "R$0,00" behind. The protest days below follow the same rule, so 5 gives "Sujeito a
  // Protesto após 5 dias do Vencimento" and 0 gives nothing.
  const double abatimento = Numero(titulos, "DESCONTO_ABATIMENTO");
  troca("<valor abatimento>",
        abatimento > 0 ? " Conceder Abatimento de R$" + FormatFloat(",0.00", abatimento) + " sobre o Valor do Título" : "");
  // This placeholder is written with an underscore, unlike its neighbours with spaces, and must
  // match the stored observation exactly. The fine is printed even when it is zero.
  troca("<valor_multa>", FormatFloat("####0.00", Numero(titulos, "VALOR_MULTA")));
  const double dias = Numero(titulos, "DIAS_PROTESTO");
  troca("<dias protesto>", dias > 0 ? "Sujeito a Protesto após " + FloatToStr(dias) + " dias do Vencimento" : "");
  return texto;
}

}  // namespace

// ---- the HTTP client

THttpPlugBoleto::THttpPlugBoleto() {
  // All settings are read and checked here, so a client that exists has both bases, two 14-digit
  // numbers and a well-formed token. A bad setting raises before the first request is made.
  Base = SemBarraFinal(Ambiente("ZELOR_SLIP_SERVICE_URL"));
  Download = SemBarraFinal(Ambiente("ZELOR_SLIP_DOWNLOAD_URL"));
  const std::string cnpjSh = Ambiente("ZELOR_SLIP_CNPJ_SH"), cnpjCedente = Ambiente("ZELOR_SLIP_CNPJ_CEDENTE");
  static const std::regex kCnpj("^[0-9]{14}$"), kToken("^[0-9a-f]{32}$");
  if (!std::regex_match(cnpjSh, kCnpj)) throw Exception("ZELOR_SLIP_CNPJ_SH deve ter os 14 dígitos do CNPJ.");
  if (!std::regex_match(cnpjCedente, kCnpj)) throw Exception("ZELOR_SLIP_CNPJ_CEDENTE deve ter os 14 dígitos do CNPJ.");
  std::optional<std::string> token = rtl::ReadSecretFromEnv("ZELOR_SERVICE_SECRETS", "SLIP_SERVICE_TOKEN");
  if (!token || token->empty()) throw Exception("O token do serviço de boletos (SLIP_SERVICE_TOKEN) não está configurado.");
  if (!std::regex_match(*token, kToken))
    throw Exception("O token do serviço de boletos (SLIP_SERVICE_TOKEN) deve ter 32 caracteres hexadecimais minúsculos.");
  token_ = *token;
  headers_ = {{"Content-Type", "application/json"}, {"cnpj-sh", cnpjSh}, {"token-sh", token_}, {"cnpj-cedente", cnpjCedente}};
  EsperaPdfMs = Espera("ZELOR_SLIP_PDF_WAIT_MS", 5000);
  EsperaLoteMs = Espera("ZELOR_SLIP_BATCH_WAIT_MS", 6000);
}

net::HttpResponse THttpPlugBoleto::Send(net::HttpRequest r) const {
  // Replaces whatever headers the request came with, so Get and Post need not set them.
  r.headers = headers_;
  r.secrets = {token_};
  net::HttpResponse a = client_.Send(r);
  // Statuses below 400 are returned as they are, which is why the inclusion still tests for
  // exactly 200. The message names only the host of the address, and the body travels in the
  // exception.
  if (a.status >= 400)
    throw EProtocoloHttp(a.status, a.body,
                         "O serviço de boletos respondeu " + std::to_string(a.status) + " (" + net::HostOf(r.url) + ").");
  return a;
}

net::HttpResponse THttpPlugBoleto::Get(const std::string& url) const {
  net::HttpRequest r;
  r.url = url;
  return Send(std::move(r));
}

net::HttpResponse THttpPlugBoleto::Post(const std::string& url, const std::string& body) const {
  net::HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.body = body;
  return Send(std::move(r));
}

std::unique_ptr<THttpPlugBoleto> CriarHttpPlugBoleto(TObject*) { return std::make_unique<THttpPlugBoleto>(); }

// ---- requests

std::vector<std::string> SentencasObservacao(std::string texto) {
  // Line breaks are removed first, so a sentence that runs over two lines of the observation stays
  // one message.
  texto = StringReplace(StringReplace(texto, "\r", "", {rfReplaceAll}), "\n", "", {rfReplaceAll});
  // The result has eight entries whatever the text. "Pagar no banco. Não receber em cheque. Obs"
  // fills the first two and leaves six empty, since the loop stops at the first remainder without
  // a point.
  std::vector<std::string> linhas(8);
  for (std::string& linha : linhas) {
    const size_t ponto = texto.find('.');
    if (ponto == std::string::npos) break;
    // The cut counts code points, not bytes, so an accented letter of two UTF-8 bytes at position
    // 70 is kept or dropped whole.
    const std::u32string frase = rtl::ToCodePoints(Trim(texto.substr(0, ponto + 1)));
    linha = rtl::FromCodePoints(frase.substr(0, 70));
    texto.erase(0, ponto + 1);
  }
  return linhas;
}

// Builds an array with one object per title, in dataset order, and leaves the cursor past the last
// row. IncluirBoletosPlugBoleto relies on that order to pair each object with its row. An empty
// dataset gives "[]".
std::string MontarJsonBoletos(TObject*, TDataSet& titulos, TStringList& lista, TDataSet& observacao) {
  json todos = json::array();
  titulos.First();
  while (!titulos.Eof()) {
    json objeto = LinhaParaJSON(titulos, lista);
    // Reopened for each title, after the cursor has moved, so the observation query runs again for
    // this row and does not serve the previous title's text.
    observacao.Close();
    observacao.Open();
    TField* campo = observacao.FindField("OBSERVACAO_BOLETO");
    std::string texto = SubstituiVariaveis(titulos, campo ? campo->AsString() : "");
    if (!Trim(texto).empty()) {
      const std::vector<std::string> linhas = SentencasObservacao(texto);
      for (size_t i = 0; i < linhas.size(); ++i) {
        const std::string linha = TFMXUtils::RemoveAcento(linhas[i]);
        char chave[40];  // room for any count the format can print
        std::snprintf(chave, sizeof chave, "TituloMensagem%02zu", i + 1);
        // Entries left empty get no key. The index is zero-based while the key is not, so the
        // first sentence becomes TituloMensagem01 and the eighth TituloMensagem08.
        if (!linha.empty()) objeto[chave] = linha;
      }
    }
    todos.push_back(std::move(objeto));
    titulos.Next();
  }
  return todos.dump();
}

std::string MontarJsonImpressaoBoletos(TObject*, TDataSet& requisicao, TStringList& lista, const std::vector<std::string>& ids) {
  // Only the dataset's current row is read, so the caller has to position the cursor; the ids come
  // from the separate list.
  json objeto = LinhaParaJSON(requisicao, lista);
  json boletos = json::array();
  static const std::regex kDigitos("^[0-9]+$");
  for (const std::string& id : ids) {
    // Ids of up to 18 digits are sent as JSON numbers, since such a value fits a 64-bit integer
    // and std::stoll cannot overflow. Longer ids and ids with other characters stay strings.
    if (std::regex_match(id, kDigitos) && id.size() < 19) boletos.push_back(std::stoll(id));
    else boletos.push_back(id);
  }
  objeto["Boletos"] = std::move(boletos);
  return objeto.dump();
}

// This is a list of refusals: a situation other than these three, including an empty one from an
// answer without the field, permits printing. Letter case does not matter.
bool SituacaoPermiteImpressao(const std::string& situacao) {
  const std::string s = UpperCase(situacao);
  return s != "FALHA" && s != "SALVO" && s != "REJEITADO";
}

void AdicionarLinhaLog(TCustomMemo* log, const std::string& texto, TColor) {
  if (!log) return;
  log->Lines()->Add(texto);
  if (log->CanFocus()) log->SetFocus();
}

// Overwrites both columns, so including a title again replaces the id that later queries and print
// requests use.
void GravarIntegracaoPlugBoleto(TObject*, const std::string& idIntegracao, int titulo, const std::string& tipoRemessa) {
  auto q = NovaConsulta({
      "UPDATE ZELOR_FIN.TITULO_RECEBER "
      "SET ID_INTEGRACAO_PLUGBOLETO = :ID_INTEGRACAO, "
      "TIPO_REMESSA = :TIPO_REMESSA "
      " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER "});
  q->ParamByName("ID_INTEGRACAO").SetAsString(idIntegracao);
  q->ParamByName("TIPO_REMESSA").SetAsString(tipoRemessa);
  q->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsInteger(titulo);
  q->ExecSQL();
}

std::string BuscarTipoRemessaConta(TObject*, double conta) {
  auto q = NovaConsulta({
      "SELECT TIPO_REMESSA FROM ZELOR_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"});
  q->ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(conta);
  q->Open();
  // An account that is not found gives an empty type, which the inclusion then stores on the
  // title.
  return q->Eof() ? "" : q->FieldByName("TIPO_REMESSA").AsString();
}

bool SemBoletoGravado(TObject*, double titulo) {
  auto q = NovaConsulta({
      "SELECT COUNT(*) QUANTIDADE FROM ZELOR_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = "
      ":SEQUENCIAL_TITULO_RECEBER"});
  q->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(titulo);
  q->Open();
  // COUNT(*) without grouping yields one row even when nothing matches, so the field can be read
  // without testing for the end of the set.
  return q->FieldByName("QUANTIDADE").AsInteger() == 0;
}

void GravarBoletoImpresso(TObject*, const TDadosBoleto& dados, const std::string& sistema, const std::string& justificativa) {
  // Checked before the temporary file and the insert, so an error page delivered as a slip leaves
  // no trace in either.
  if (dados.arquivoBoleto.rfind("%PDF-", 0) != 0)
    throw Exception("O boleto do título " + FloatToStr(dados.sequencialTitulo) + " não é um PDF; nada foi gravado.");
  std::string origem, texto;
  // The calling system decides the origin code. For a system other than these two, both the origin
  // and the justification are stored empty, even when a justification was passed.
  if (sistema == "FINANCEIRO") origem = "M", texto = justificativa;
  else if (sistema == "GESTAO_VENDAS") origem = "A", texto = justificativa;
  // the blob goes through a private file of this user, unique to this call
  std::string caminho = PastaTemporaria() + "boleto-XXXXXX";
  // mkstemp replaces the six X's inside the string itself, creating and opening the file in one
  // step. The cleanup object below must therefore copy the name after this call, not before.
  const int fd = ::mkstemp(caminho.data());
  if (fd < 0) throw Exception("Não foi possível criar o arquivo temporário do boleto em " + PastaTemporaria() + ".");
  struct Remove {
    std::string p;
    ~Remove() { std::remove(p.c_str()); }
  } remove{caminho};
  // A short write counts as a failure as well. The result is kept and tested only after the close,
  // so the descriptor is released on both paths, and the cleanup object deletes the file when the
  // exception leaves.
  const bool escrito = ::write(fd, dados.arquivoBoleto.data(), dados.arquivoBoleto.size()) ==
                       static_cast<ssize_t>(dados.arquivoBoleto.size());
  ::close(fd);
  if (!escrito) throw Exception("Não foi possível gravar o arquivo temporário do boleto.");
  auto q = NovaConsulta({
      " INSERT INTO ZELOR_FIN.TITULO_RECEBER_BOLETO ("
      " ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO,"
      " ORIGEM, VALOR_BOLETO, JUSTIFICATIVA) VALUES ("
      " ZELOR_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL,  :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO, :BOLETO_IMPRESSO, USER, SYSDATE,"
      " :ORIGEM, :VALOR_BOLETO, :JUSTIFICATIVA)"});
  q->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(dados.sequencialTitulo);
  q->ParamByName("NOME_ARQUIVO").SetAsString(dados.nomeArquivo);
  const std::string bytes = rtl::ReadFileBytes(caminho);
  q->ParamByName("BOLETO_IMPRESSO").SetAsBlob(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  q->ParamByName("ORIGEM").SetAsString(origem);
  q->ParamByName("VALOR_BOLETO").SetAsFloat(dados.valorBoleto);
  q->ParamByName("JUSTIFICATIVA").SetAsString(texto);
  q->ExecSQL();
}

void IncluirBoletosPlugBoleto(TObject* owner, TDataSet& titulos, TDataSet& observacao, TCustomMemo* log) {
  auto http = CriarHttpPlugBoleto(owner);
  CriaListasCamposJSON();
  // The titles are all converted before the first one is sent. Parsing the array back gives one
  // element per row, and since the conversion leaves the dataset at its end, the cursor is rewound
  // before the two are walked together.
  const json todos = json::parse(MontarJsonBoletos(owner, titulos, *ListaCamposBoleto, observacao));
  titulos.First();
  std::vector<std::string> falhas, sucessos;
  for (const json& elemento : todos) {
    const std::string nosso = Campo(titulos, "NUMERO_TITULO_BANCO");
    try {
      const std::string corpo = ParaWindows1252("[" + elemento.dump(-1, ' ', false) + "]", nosso);
      const net::HttpResponse a = http->Post(http->Base + kInclusao, corpo);
      const json resposta = LeResposta(a.body);
      const json& dados = resposta["_dados"];
      // Success needs both the status 200 and a non-empty list under "_sucesso". The contains test
      // comes first because indexing an absent key of a const object is undefined.
      if (a.status == 200 && dados.contains("_sucesso") && dados["_sucesso"].is_array() && !dados["_sucesso"].empty()) {
        const std::string id = Texto(dados["_sucesso"][0].value("idintegracao", json()));
        sucessos.push_back("Boleto com título nosso número " + nosso + " foi incluído.");
        // The remittance type is copied from the account to the title at this moment, together
        // with the id, so a later change to the account does not alter titles already included.
        const std::string tipo = BuscarTipoRemessaConta(owner, Numero(titulos, "SEQ_CONTA_CORRENTE_DEFAULT"));
        GravarIntegracaoPlugBoleto(owner, id, static_cast<int>(Numero(titulos, "SEQUENCIAL_TITULO_RECEBER")), tipo);
      } else {
        // another status is a failure too, never taken for an inclusion
        std::string erro;
        if (dados.contains("_falha") && dados["_falha"].is_array() && !dados["_falha"].empty())
          erro = dados["_falha"][0].value("_erro", json::object()).value("erros", json()).dump(-1, ' ', false);
        else if (a.status != 200)
          erro = "resposta " + std::to_string(a.status) + " do serviço";
        // The error object is shown as text without its braces: {"Campo":"vazio"} reads
        // "Campo":"vazio".
        erro = StringReplace(StringReplace(erro, "{", "", {rfReplaceAll}), "}", "", {rfReplaceAll});
        falhas.push_back("Ocorreu um erro:" + erro);
      }
    } catch (const EProtocoloHttp& e) {
      // A 400 raises the warning box with or without a log; the log adds lines to the final list,
      // and its absence adds a box with the raw answer. A 403 uses either the log or a box. Other
      // statuses join the failure list, which is reported at the end in both cases.
      if (e.Status() == 400) {
        if (log) {
          falhas.push_back("Boleto com o título nosso número " + nosso + " não foi incluído. ");
          falhas.push_back(
              "Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. Campos "
              "Obrigatórios. ");
        } else {
          ShowMessage(e.Body);
        }
        MessageDlg(" Boleto " + nosso + " não Gerado, Verifique os campos Cedente Conta Número, " +
                       "Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios.",
                   mtWarning, Buttons({mbOK}));
      } else if (e.Status() == 403) {
        if (log) {
          falhas.push_back("Boleto com título nosso número " + nosso + " não foi incluído. ");
          falhas.push_back("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
        } else {
          MessageDlg(" Boleto " + nosso + " não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. ",
                     mtWarning, Buttons({mbOK}));
        }
      } else {
        falhas.push_back("Boleto com título nosso número " + nosso + " não foi incluído: " + e.Message());
      }
    }
    // Stands after the catch so that the cursor also advances for a refused title; skipping it
    // would pair the following objects with the wrong rows and store ids on the wrong titles.
    titulos.Next();
  }
  // Failures are listed before successes, whatever the order of the titles. Without a log the
  // successes are not shown.
  if (log) {
    for (const std::string& f : falhas) AdicionarLinhaLog(log, f, clRed);
    for (const std::string& s : sucessos) AdicionarLinhaLog(log, s, clGreen);
  } else if (!falhas.empty()) {
    // without a log the failures reach the user in one box
    std::string texto;
    for (const std::string& f : falhas) texto += f + "\n";
    MessageDlg(texto, mtError, Buttons({mbOK}));
  }
}

namespace {

std::string Protocolo(const json& resposta) {
  const std::string protocolo = Texto(resposta["_dados"].value("protocolo", json()));
  static const std::regex kValido("^[A-Za-z0-9_-]{1,128}$");
  // The protocol is appended to the download path without encoding, so the pattern keeps out
  // slashes, question marks and spaces. An absent protocol arrives as an empty text and is refused
  // too.
  if (!std::regex_match(protocolo, kValido))
    throw Exception("O serviço de boletos devolveu um protocolo de impressão inválido.");
  return protocolo;
}

std::string BaixaPdf(const THttpPlugBoleto& http, const std::string& protocolo, int esperaMs) {
  // Gives the service time to produce the PDF. There is one wait and one download with no retry,
  // and the calling thread is blocked meanwhile, so the setting has to cover the slowest slip or
  // batch.
  std::this_thread::sleep_for(std::chrono::milliseconds(esperaMs));
  std::string pdf = http.Get(http.Download + "/api/v1/boletos/impressao/lote/" + protocolo).body;
  if (pdf.rfind("%PDF-", 0) != 0) throw Exception("O serviço de boletos não devolveu um PDF.");
  return pdf;
}

}  // namespace

void BaixarPdfBoletoPlugBoleto(TObject* owner, TDataSet& requisicao, const std::string& sistema, const std::string& origem,
                               const std::string& justificativa) {
  auto http = CriarHttpPlugBoleto(owner);
  CriaListasCamposJSON();
  requisicao.First();
  for (; !requisicao.Eof(); requisicao.Next()) {
    const std::string id = Campo(requisicao, "ID_INTEGRACAO_PLUGBOLETO");
    // Rows without an integration id, unknown to the service or in a situation that forbids
    // printing are passed over without a message, and the loop goes on to the next one.
    if (id.empty()) continue;
    const json consulta = LeResposta(http->Get(http->Base + kConsulta + "?IdIntegracao=" + net::UrlEncode(id)).body);
    const json& lista = consulta["_dados"];
    if (!lista.is_array() || lista.empty()) continue;
    if (!SituacaoPermiteImpressao(Texto(lista[0].value("situacao", json())))) continue;
    const std::string pedido = MontarJsonImpressaoBoletos(owner, requisicao, *ListaCamposImpressao, {id});
    const net::HttpResponse a = http->Post(http->Base + kImpressao, ParaWindows1252(pedido, id));
    // The raw text is searched before any parsing, so the word counts wherever it stands in the
    // answer. The slip is then queried again for its reason, and EAbort ends the whole run: later
    // rows are not requested.
    if (a.body.find("FALHA") != std::string::npos) {
      const json motivo = LeResposta(http->Get(http->Base + kConsulta + "?idIntegracao=" + net::UrlEncode(id)).body);
      const json& m = motivo["_dados"];
      MessageDlg("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título.", mtWarning,
                 Buttons({mbOK}));
      MessageDlg(m.is_array() && !m.empty() ? Texto(m[0].value("motivo", json())) : "", mtError, Buttons({mbOK}));
      throw EAbort();
    }
    // The wait is paid per slip: at the default 5000 ms, ten printed rows take at least 50
    // seconds.
    const std::string pdf = BaixaPdf(*http, Protocolo(LeResposta(a.body)), http->EsperaPdfMs);
    const double titulo = Numero(requisicao, "SEQUENCIAL_TITULO_RECEBER");
    // For this origin a title that already has a stored slip keeps it and gets no second row.
    // Other origins add a row on each call.
    if (origem == "E-DOC" && !SemBoletoGravado(owner, titulo)) continue;
    TDadosBoleto dados;
    dados.sequencialTitulo = titulo;
    dados.valorBoleto = Numero(requisicao, "VALOR");
    dados.arquivoBoleto = pdf;
    dados.nomeArquivo = NomeArquivoValido("pb_" + FormatDateTime("dd-mm-yyyy", Date()) + "_" + id + ".pdf");
    GravarBoletoImpresso(owner, dados, sistema, justificativa);
  }
}

void ImprimirBoletosPlugBoleto(TObject* owner, TDataSet& requisicao, const std::string& modo, TCustomMemo* log,
                               const std::string& pasta) {
  auto http = CriarHttpPlugBoleto(owner);
  CriaListasCamposJSON();
  try {
    // Reopening reads the rows again, so integration ids stored since the dataset was first opened
    // are included.
    requisicao.Close();
    requisicao.Open();
    std::vector<std::string> ids;
    std::string juntos;
    for (requisicao.First(); !requisicao.Eof(); requisicao.Next()) {
      const std::string id = Campo(requisicao, "ID_INTEGRACAO_PLUGBOLETO");
      if (id.empty()) continue;
      ids.push_back(id);
      // Each id is encoded by itself and the commas are added afterwards, so the separators stay
      // literal: A1 and B2 give "A1,B2" in a single query.
      juntos += (juntos.empty() ? "" : ",") + net::UrlEncode(id);
    }
    const json consulta = LeResposta(http->Get(http->Base + kConsulta + "?IdIntegracao=" + juntos).body);
    const json& lista = consulta["_dados"];
    if (log && (!lista.is_array() || lista.empty())) AdicionarLinhaLog(log, "Não foi possível solicitar os Boletos", clRed);
    std::vector<std::string> aceitos;
    // The ids to print are taken from the service's answer, not from the dataset, so an id the
    // service does not return is left out of the batch.
    if (lista.is_array())
      for (const json& e : lista)
        if (SituacaoPermiteImpressao(Texto(e.value("situacao", json())))) aceitos.push_back(Texto(e.value("idintegracao", json())));
    // The loop above left the cursor at the end, and the print request takes its common fields
    // from the current row. The first row therefore speaks for the whole batch.
    requisicao.First();
    const std::string pedido = MontarJsonImpressaoBoletos(owner, requisicao, *ListaCamposImpressao, aceitos);
    const json resposta = LeResposta(http->Post(http->Base + kImpressao, ParaWindows1252(pedido, "")).body);
    const std::string pdf = BaixaPdf(*http, Protocolo(resposta), http->EsperaLoteMs);
    // one file per run in this user's own folder, never a shared fixed name
    const std::string destino =
        (pasta.empty() ? PastaTemporaria() : IncludeTrailingPathDelimiter(pasta)) + "Boletos_" +
        FormatDateTime("yyyymmddhhnnsszzz", Now()) + "_" + std::to_string(::getpid()) + ".pdf";
    rtl::WriteFileBytes(destino, pdf);
    // Modes other than these two just leave the file in the folder. The comparison is
    // case-sensitive, and the file is not removed after printing or opening.
    if (modo == "Print") ImprimeArquivo(destino);
    else if (modo == "Open") AbreArquivo(destino);
  } catch (const EProtocoloHttp& e) {
    const long s = e.Status();
    // These statuses end in one general warning, and EAbort then keeps the caller from going on as
    // if a file had been produced.
    if (s == 400 || s == 401 || s == 403 || s == 404) {
      MessageDlg("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. ", mtWarning, Buttons({mbOK}));
      throw EAbort();
    }
  }
}
