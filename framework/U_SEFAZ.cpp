/*
 * Looks up a company's registration and lets the user settle its address. ConsultaNovoCNPJ opens
 * the dialog, whose button runs ConsultaCNPJ; that calls ConsultaEDoc, which takes the answer from
 * the cache table or over HTTP and cuts it into a TXMLCadastro by plain text search. The postal
 * code found is then checked through _F_CEP before the user confirms one of two addresses.
 * XMLCadastro holds the data and _Resultado the outcome, and Inicializa clears both at the start
 * of each lookup. Failures travel as an empty SituacaoRetorno with the reason in MotivoRetorno.
 */
#include "framework/U_SEFAZ.h"

#include <cstdlib>

#include "framework/Rotinas.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_SEFAZ* F_SEFAZ = nullptr;

namespace {

// The manager's read time-out; a setting, 12000 ms unless ZELOR_SEFAZ_TIMEOUT_MS says otherwise.
long TempoLimite() {
  const char* v = std::getenv("ZELOR_SEFAZ_TIMEOUT_MS");
  char* end = nullptr;
  const long n = v ? std::strtol(v, &end, 10) : 0;
  // The whole text must be a positive number: "5000" gives 5000, while "5000ms" leaves end at the
  // m and falls back to 12000, as do zero, a negative and an empty value.
  return (v && end && *end == '\0' && n > 0) ? n : 12000;
}

// Cuts the value out first and decodes afterwards, so an escaped "<" inside a name cannot be
// mistaken for a tag.
std::string Decodifica(const std::string& tag, const std::string& texto) {
  return net::DecodeCharacterReferences(TF_SEFAZ::GetValueTag(tag, texto));
}

std::string ComHifen(std::string cep) {
  // Insert counts from one, so 01310100 becomes 01310-100. An empty code stays empty, because
  // cxButton1Click takes emptiness to mean that there is nothing to check.
  if (!cep.empty()) Insert("-", cep, 6);
  return cep;
}

// Gives the city's name from the local table, or an empty text when no row has this code in this
// state.
std::string CidadePorCodigo(const std::string& cMun, const std::string& uf) {
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(R"(select descricao
  from zelor_fin.cidade
 where codigo_municipio_ibge = :cMun
   and uf = :UF)");
  q.ParamByName("cMun").SetAsString(cMun);
  q.ParamByName("UF").SetAsString(uf);
  q.Open();
  std::string cidade = q.IsEmpty() ? std::string() : q.FieldByName("descricao").AsString();
  q.Close();
  return cidade;
}

// The address of a registration block: street (and complement), number,
// district, city (or the city of its municipality code), postal code.
void LeEndereco(const std::string& bloco, const std::string& texto, TXMLCadastro& c) {
  // Values come from bloco, while texto only tells whether a city tag is present. A street RUA A
  // with complement SALA 2 becomes "RUA A, SALA 2". A city given as "-" counts as missing and is
  // looked up by its code.
  c.Endereco = Decodifica("xLgr", bloco);
  const std::string complemento = Decodifica("xCpl", bloco);
  if (!complemento.empty()) c.Endereco += ", " + complemento;
  c.Numero = TF_SEFAZ::GetValueTag("nro", bloco);
  c.Bairro = Decodifica("xBairro", bloco);
  c.Cidade = TF_SEFAZ::FindString("<xMun>", texto) ? Decodifica("xMun", bloco) : std::string();
  if ((c.Cidade.empty() || c.Cidade == "-") && TF_SEFAZ::FindString("<cMun>", texto))
    c.Cidade = CidadePorCodigo(TF_SEFAZ::GetValueTag("cMun", bloco), TF_SEFAZ::GetValueTag("UF", bloco));
}

// Each search starts again at the beginning, so a match formed by a deletion goes too: taking "ab"
// out of "aabb" leaves "ab", then nothing. With semCaixa both sides are upper-cased for the search
// only, and the text keeps its own case.
std::string RemoveTodos(std::string texto, const std::string& parte, bool semCaixa) {
  for (;;) {
    const int p = semCaixa ? Pos(AnsiUpperCase(parte), AnsiUpperCase(texto)) : Pos(parte, texto);
    if (p == 0) return texto;
    Delete(texto, p, Length(parte));
  }
}

}  // namespace

TF_SEFAZ::TF_SEFAZ(TComponent* owner) : TForm(owner) {
  SetCaption("Consulta Cadastro");
  SetColor(clWhite);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 560, 330);
  Label1 = make<TLabel>("Label1").Caption("UF");
  cmbUF = make<TComboBox>("cmbUF").Style(csDropDownList).CharCase(ecUpperCase)
              .Items({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                      "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
  cmbUF->OnKeyPress = [this](TObject* s, char16_t& k) { cmbUFKeyPress(s, k); };
  LTipoDocumento = make<TLabel>("LTipoDocumento").Caption("CNPJ");
  edDocumento = make<TEdit>("edDocumento").ReadOnly(true);
  cxButton1 = make<TcxButton>("cxButton1").Caption("&Prosseguir").OnClick(this, &TF_SEFAZ::cxButton1Click);
  Label3 = make<TLabel>("Label3").Caption("Progresso da Consulta:");
  LProgresso = make<TLabel>("LProgresso")
                   .Caption("Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".")
                   .Font(TFont{.Name = "MS Sans Serif", .Size = 8, .Color = clBlue, .Style = 0});
  Panel1 = make<TPanel>("Panel1").Align(alBottom).Height(150).Visible(false);
  Label4 = make<TLabel>("Label4").Parent(Panel1).Caption("Nome:");
  L_nome = make<TLabel>("L_nome").Parent(Panel1);
  Label5 = make<TLabel>("Label5").Parent(Panel1).Caption("Endereço:");
  R_endereco1 = make<TRadioButton>("R_endereco1").Parent(Panel1);
  // The registry's address is the initial choice, which b_confirmarClick leaves as it was read.
  R_endereco1->SetChecked(true);
  Label6 = make<TLabel>("Label6").Parent(Panel1).Caption("Endereço referente ao CEP:");
  L_cep = make<TLabel>("L_cep").Parent(Panel1).Caption("00000-000");
  R_endereco2 = make<TRadioButton>("R_endereco2").Parent(Panel1);
  b_confirmar = make<TcxButton>("b_confirmar").Parent(Panel1).Caption("C&onfirmar")
                    .OnClick(this, &TF_SEFAZ::b_confirmarClick);
  OnCreate = ui::Bind(this, &TF_SEFAZ::FormCreate);
  OnDestroy = ui::Bind(this, &TF_SEFAZ::FormDestroy);
  OnShow = ui::Bind(this, &TF_SEFAZ::FormShow);
}

TF_SEFAZ::~TF_SEFAZ() { FormDestroy(this); }

void TF_SEFAZ::FormCreate(TObject*) {
  // Keeps the full height, from which FormShow may take the panel's share and to which
  // cxButton1Click returns.
  v_Height = Height();
  _F_CEP = ui::Create<TF_CEP>(Application);
}

// Can be reached from both OnDestroy and the destructor. The field is cleared before the delete,
// so a second call deletes a null pointer, which does nothing.
void TF_SEFAZ::FormDestroy(TObject*) {
  TF_CEP* cep = _F_CEP;
  _F_CEP = nullptr;
  delete cep;
}

void TF_SEFAZ::FormShow(TObject*) {
  LTipoDocumento->SetCaption(NomeDocumento());
  edDocumento->SetText(_Documento);
  // Shrinks only while the panel is showing, so repeated openings do not take its height off
  // again: 330 becomes 180 once and stays there until a lookup succeeds.
  if (Panel1->Visible()) SetHeight(Height() - Panel1->Height());
  Panel1->SetVisible(false);
}

// A zero key discards the typed character, so typing does not change the state chosen in the list.
void TF_SEFAZ::cmbUFKeyPress(TObject*, char16_t& Key) { Key = 0; }

void TF_SEFAZ::Progresso(const std::string& texto) {
  LProgresso->SetCaption(texto);
  // Draws at once, because the lookup runs inside the click handler and holds up normal painting
  // until it ends.
  Repaint();
}

// Must run before a lookup fills anything, so that no field of an earlier company survives. The
// company code is not used here.
void TF_SEFAZ::Inicializa(double) {
  XMLCadastro = TXMLCadastro{};
  _Resultado = -1;
}

std::string TF_SEFAZ::NomeDocumento() const {
  switch (_TipoDocumento) {
    case tdCNPJ: return "CNPJ";
    case tdIE: return "IE";
    case tdCPF: return "CPF";
  }
  return "";
}

std::string TF_SEFAZ::GetValueTag(const std::string& sTag, const std::string& sXML) {
  const std::string abre = "<" + sTag + ">";
  const std::string fecha = "</" + sTag + ">";
  // Tags match literally, so an opening tag with attributes is not found. In "<UF>SP</UF>" the
  // value starts at 4 and the closing tag at 6, giving the two letters SP. A closing tag that
  // comes before the opening one gives an empty text.
  const size_t a = sXML.find(abre);
  const size_t f = sXML.find(fecha);
  if (a == std::string::npos || f == std::string::npos) return "";
  const size_t inicio = a + abre.size();
  return f > inicio ? sXML.substr(inicio, f - inicio) : std::string();
}

bool TF_SEFAZ::FindString(const std::string& sSubString, const std::string& sString) {
  return sString.find(sSubString) != std::string::npos;
}

void TF_SEFAZ::ConsultaEDoc(const std::string& Documento, const std::string& UF, TXMLCadastro& Cadastro) {
  TQuery param(nullptr);
  param.DatabaseName = "Data_Base";
  // The company is the one the database package reports as current; this method takes no company
  // code.
  param.SQL().SetText(R"(select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_senha
from zelor_fis.empresa e, zelor_nfe.parametros p
where e.codigo_empresa = p.codigo_empresa
and e.codigo_empresa = zelor.pkg_zelor.get_empresa)");
  param.Open();
  // Without a parameter row there is no host to call. The empty status makes ConsultaCNPJ return
  // -1, and the reason is what the user sees.
  if (param.IsEmpty()) {
    Cadastro.SituacaoCadastro.clear();
    Cadastro.SituacaoRetorno.clear();
    Cadastro.MotivoRetorno = "Parametros NFE não configurado para a empresa";
    return;
  }
  const std::string cgc = param.FieldByName("cnpj").AsString();
  const std::string host = Trim(param.FieldByName("edoc_host").AsString());
  const std::string porta = param.FieldByName("edoc_porta").AsString();
  const std::string grupo = param.FieldByName("edoc_grupo").AsString();
  net::HttpRequest pedido;
  pedido.user = param.FieldByName("edoc_usuario").AsString();
  pedido.password = param.FieldByName("edoc_senha").AsString();
  param.Close();
  // A bare host name is reached over plain http, as configured: the basic
  // credentials then travel unencrypted (the deployment's choice of scheme).
  const std::string base = (StartsText("http", host) ? host : "http://" + host) + ":" + porta;
  try {
    std::string xml;
    {
      // An answer less than a day old for the same document and state spares the request. A stored
      // text without cStat is passed over, and if no row qualifies xml stays empty and the service
      // is asked.
      TQuery cache(nullptr);
      cache.DatabaseName = "Data_Base";
      cache.SQL().SetText(
          "select xml from ZELOR.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF and data >= (sysdate - 1)");
      cache.ParamByName("pCNPJ").SetAsString(Documento);
      cache.ParamByName("pUF").SetAsString(UF);
      cache.Open();
      for (cache.First(); !cache.Eof(); cache.Next()) {
        const std::string guardado = cache.FieldByName("xml").AsString();
        if (!GetValueTag("cStat", guardado).empty()) {
          xml = guardado;
          break;
        }
      }
      cache.Close();
    }
    net::HttpSettings ajustes = net::HttpSettings::FromEnvironment();
    // Set after the environment's settings are read, so this limit replaces the total time-out
    // found there.
    ajustes.totalTimeoutMs = TempoLimite();
    net::HttpClient IdHTTP1(ajustes);
    pedido.headers = {{"encode", "true"}, {"cnpj", cgc}, {"grupo", grupo}};
    if (xml.empty()) {
      pedido.url = base + "/ManagerAPIWeb/nfe/conscad?grupo=" + net::UrlEncode(grupo) + "&cnpj=" + net::UrlEncode(cgc) +
                   "&CNPJConsCad=" + net::UrlEncode(Documento) + "&UF=" + net::UrlEncode(UF);
      xml = IdHTTP1.SendOk(pedido).body;
      // Only an answer with a status is kept, whatever that status is. A longer one is still used
      // below but not stored, so the next lookup asks the service again.
      if (Length(xml) <= 4000 && !GetValueTag("cStat", xml).empty()) {
        TQuery guarda(nullptr);
        guarda.DatabaseName = "Data_Base";
        // Clears old rows of all companies, then replaces this pair's row, so the pair is not
        // stored twice. Run on the 10th at 15:00, the first delete reaches rows up to the 8th at
        // 00:00, well outside the one-day window read above. The insert names no date, so that
        // window relies on the table filling in data.
        guarda.SQL().SetText(R"(begin
delete ZELOR.CACHE_CADASTRO where data <= trunc(sysdate-2);
delete ZELOR.CACHE_CADASTRO where cnpj = :pCNPJ and uf= :pUF;
insert into ZELOR.CACHE_CADASTRO(cnpj, uf, xml) values (:pCNPJ, :pUF, :pXML);
end;)");
        guarda.ParamByName("pCNPJ").SetAsString(Documento);
        guarda.ParamByName("pUF").SetAsString(UF);
        guarda.ParamByName("pXML").SetAsString(xml);
        guarda.ExecSQL();
      }
    }
    Cadastro.XML = xml;
    // The manager can report a failure as text holding one of these words instead of a
    // registration, so this is tested before the tags are read.
    if (!FindString("EXCEPTION", xml) && !FindString("EspdManNFeException", xml)) {
      if (GetValueTag("cStat", xml).empty()) {
        // An answer without a status (an error page): not understood, shown as such.
        Cadastro.SituacaoCadastro.clear();
        Cadastro.SituacaoRetorno.clear();
        Cadastro.MotivoRetorno = "A resposta do Manager eDoc não foi compreendida (sem cStat).";
        return;
      }
      // Takes the first registration only. When the answer holds several, ConsultaCNPJ goes
      // through the blocks itself.
      const std::string bloco = GetValueTag("infCad", xml);
      Cadastro.SituacaoCadastro = GetValueTag("cSit", bloco);
      Cadastro.SituacaoRetorno = GetValueTag("cStat", xml);
      Cadastro.MotivoRetorno = GetValueTag("xMotivo", xml);
      Cadastro.Nome = Decodifica("xNome", bloco);
      Cadastro.Fantasia = Decodifica("xFant", bloco);
      Cadastro.CNPJ = GetValueTag("CNPJ", bloco);
      Cadastro.IE = GetValueTag("IE", bloco);
      LeEndereco(bloco, xml, Cadastro);
      Cadastro.UF = GetValueTag("UF", bloco);
      Cadastro.RegimeApuracao = GetValueTag("xRegApur", bloco);
      Cadastro.CNAE = GetValueTag("CNAE", bloco);
      // Reduced to digits here; ConsultaCNPJ puts the hyphen back.
      Cadastro.CEP = SomenteNumeros(GetValueTag("CEP", bloco));
    } else {
      Cadastro.SituacaoCadastro.clear();
      Cadastro.SituacaoRetorno.clear();
      // The longer word must go first: removing EXCEPTION without regard to case would eat its
      // tail and leave "EspdManNFe" in the message. "EXCEPTION|EspdManNFeException;Timeout" ends
      // as "Timeout".
      std::string motivo = RemoveTodos(xml, "EspdManNFeException", false);
      motivo = RemoveTodos(motivo, "EXCEPTION", true);
      motivo = RemoveTodos(motivo, "|", false);
      Cadastro.MotivoRetorno = RemoveTodos(motivo, ";", false);
    }
  } catch (const std::exception& e) {
    // Other fields may already be filled at this point; the cleared status is what keeps
    // ConsultaCNPJ from using them.
    Cadastro.SituacaoCadastro.clear();
    Cadastro.SituacaoRetorno.clear();
    // The failure's own text never carries the credentials.
    Cadastro.MotivoRetorno = net::Redact(e.what(), {pedido.password});
  }
}

int32_t TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF) {
  Progresso("Incializando variáveis de ambiente");
  Inicializa(CodigoEmpresa);
  _TipoDocumento = tdCNPJ;
  _Documento = CNPJ;
  Progresso("Manager eDoc Consultando Sefaz");
  // Filled apart from XMLCadastro, which at first receives just the text, status and reason. The
  // remaining fields are taken over only for a status handled below, so after any other one the
  // postal code stays empty and cxButton1Click skips its check.
  TXMLCadastro r;
  try {
    ConsultaEDoc(CNPJ, UF, r);
    XMLCadastro.XML = r.XML;
    Progresso("Analisando retorno");
    XMLCadastro.SituacaoRetorno = r.SituacaoRetorno;
    XMLCadastro.MotivoRetorno = r.MotivoRetorno;
    Progresso("Retorno: " + XMLCadastro.SituacaoRetorno + " - " + XMLCadastro.MotivoRetorno);
  } catch (...) {
    XMLCadastro.SituacaoRetorno.clear();
    Progresso("Conexão com eDoc falhou");
  }
  // This status is handled as a single registration, already cut out by ConsultaEDoc.
  if (XMLCadastro.SituacaoRetorno == "111") {
    const std::string xml = XMLCadastro.XML;
    XMLCadastro = r;
    XMLCadastro.XML = xml;
    XMLCadastro.CEP = ComHifen(XMLCadastro.CEP);
    L_nome->SetCaption(XMLCadastro.Nome);
    R_endereco1->SetCaption(XMLCadastro.Endereco + " " + XMLCadastro.Numero + " " + XMLCadastro.Bairro + " " +
                            XMLCadastro.Cidade + "-" + XMLCadastro.UF);
    L_cep->SetCaption(XMLCadastro.CEP);
    return XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
  }
  if (XMLCadastro.SituacaoRetorno == "112") {
    // The state registration on file for this customer, used below to pick among several blocks;
    // it stays empty when the customer is not found.
    std::string registrada;
    {
      TQuery q(nullptr);
      q.DatabaseName = "Data_Base";
      q.SQL().SetText(
          "select zelor.so_numero(c.inscricao_estadual) inscricao_estadual \n"
          "  from zelor_fin.cliente c                                      \n"
          "where zelor.so_numero(c.cgc) = zelor.so_numero(:CNPJ)           ");
      q.ParamByName("CNPJ").SetAsString(CNPJ);
      q.Open();
      if (!q.IsEmpty()) registrada = q.FieldByName("inscricao_estadual").AsString();
      q.Close();
    }
    const std::string xml = XMLCadastro.XML;
    // Stays -1 if the answer holds no block at all.
    int32_t resultado = -1;
    // Stops at the first enabled registration or at the one on file, even if that is not enabled;
    // otherwise the last block read remains. With blocks 1 and 2 not enabled, 3 enabled and 2 on
    // file, it stops at 2 and returns 1; with none on file it goes on to 3 and returns 0.
    for (size_t p = xml.find("<infCad>"); p != std::string::npos; p = xml.find("<infCad>", p + 1)) {
      const size_t fim = xml.find("</infCad>", p);
      // Eight is the length of "<infCad>". A block without its closing tag runs to the end of the
      // text.
      const std::string bloco = xml.substr(p + 8, fim == std::string::npos ? std::string::npos : fim - p - 8);
      XMLCadastro.SituacaoCadastro = GetValueTag("cSit", bloco);
      XMLCadastro.Nome = Decodifica("xNome", bloco);
      XMLCadastro.Fantasia = Decodifica("xFant", bloco);
      XMLCadastro.CNPJ = GetValueTag("CNPJ", bloco);
      XMLCadastro.IE = GetValueTag("IE", bloco);
      XMLCadastro.RegimeApuracao = GetValueTag("xRegApur", bloco);
      XMLCadastro.CNAE = GetValueTag("CNAE", bloco);
      XMLCadastro.UF = GetValueTag("UF", bloco);
      if (FindString("<ender>", bloco)) {
        LeEndereco(bloco, bloco, XMLCadastro);
        XMLCadastro.CEP = ComHifen(GetValueTag("CEP", bloco));
        L_nome->SetCaption(XMLCadastro.Nome);
        R_endereco1->SetCaption(XMLCadastro.Endereco + " " + XMLCadastro.Numero + " " + XMLCadastro.Bairro + " " +
                                XMLCadastro.Cidade + "-" + XMLCadastro.UF);
        L_cep->SetCaption(XMLCadastro.CEP);
      }
      resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
      if (resultado == 0 || XMLCadastro.IE == registrada) break;
    }
    return resultado;
  }
  return -1;
}

int32_t TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ) {
  _CodigoEmpresa = CodigoEmpresa;
  // Type and document must be set before ShowModal, because FormShow puts them on the screen. The
  // value returned is _Resultado, not the modal result.
  _TipoDocumento = tdCNPJ;
  _Documento = CNPJ;
  ShowModal();
  return _Resultado;
}

void TF_SEFAZ::cxButton1Click(TObject*) {
  _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->Text());
  // Without a postal code the outcome of ConsultaCNPJ stands. The check can turn it into 3, code
  // not found, or 9, service not reached.
  if (_Resultado < 2 && !XMLCadastro.CEP.empty()) {
    Progresso("Validando CEP...");
    switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
      case -1:
        Progresso("CEP não encontrado!");
        R_endereco2->SetCaption("CEP não encontrado!");
        // Leaves only the registry's address to choose, since Dados has nothing to offer for this
        // code.
        R_endereco2->SetEnabled(false);
        _Resultado = 3;
        break;
      case 0: {
        Progresso("Escolha o endereço e clique em \"Confirmar\".");
        const TDadosCEP& d = _F_CEP->Dados;
        R_endereco2->SetCaption(d.Endereco + " " + d.Bairro + " " + d.Municipio + "-" + d.UF);
        R_endereco2->SetEnabled(true);
        _Resultado = 0;
        break;
      }
      default:
        Progresso(
            "Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente consultar "
            "novamente.");
        _Resultado = 9;
        break;
    }
  }
  // These outcomes have a registration to show, so the panel opens at full height and the dialog
  // waits for the confirmation. Outcomes -1 and 9 go on to the question below.
  if (_Resultado == 0 || _Resultado == 1 || _Resultado == 3) {
    SetHeight(v_Height);
    Panel1->SetVisible(true);
    b_confirmar->SetEnabled(true);
    return;
  }
  // Yes keeps the dialog open so that another state can be tried; No closes it as cancelled.
  if (MessageDlg("Deseja efetuar nova consulta?", mtConfirmation, Buttons({mbYes, mbNo})) == mrYes) {
    if (cmbUF->CanFocus()) cmbUF->SetFocus();
    return;
  }
  SetModalResult(mrCancel);
}

void TF_SEFAZ::b_confirmarClick(TObject*) {
  if (R_endereco2->Checked()) {
    const TDadosCEP& d = _F_CEP->Dados;
    XMLCadastro.Endereco = d.Endereco;
    // The number belongs to the registry's address and the postal-code data brings none, so it is
    // emptied rather than joined to another street. The postal code itself is kept, as both
    // addresses were found by it.
    XMLCadastro.Numero.clear();
    XMLCadastro.Bairro = d.Bairro;
    XMLCadastro.Cidade = d.Municipio;
    XMLCadastro.UF = d.UF;
  }
  SetModalResult(mrOk);
}
