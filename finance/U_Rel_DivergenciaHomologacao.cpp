/*
 * Previews the differences recorded for one account, collection kind and title, with a line for
 * each changed field showing its old and new value. The constructor only builds the query;
 * Pr_ImprimeDivergenciaHomologacao binds the three keys, opens it, lays out the bands and hands
 * the report to the preview. Since the query is limited to one title and account, the company,
 * bank, branch and account lines sit in the page header and only the detail band repeats per row.
 * The query stays open until the preview returns.
 */
#include "finance/U_Rel_DivergenciaHomologacao.h"

#include "framework/U_LibraryDB.h"
#include "framework/U_Preview.h"
#include "platform/print/DataSetRows.h"
#include "platform/print/Report.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ExtCtrls.h"

namespace {
using print::report::BandKind;
using print::report::Element;

Element Rotulo(double left, double top, double width, const std::string& text, bool bold = false) {
  Element e;
  e.kind = Element::Label;
  e.left = left, e.top = top, e.width = width, e.height = 4;
  e.text = text;
  e.font.bold = bold;
  return e;
}
// Places a data element at the fixed top of 0.5 that suits the 5-high detail band; a caller that
// uses it in the page header must set top afterwards, as the header loop does.
Element Campo(Element::Kind kind, double left, double width, const std::string& field) {
  Element e;
  e.kind = kind;
  e.left = left, e.top = 0.5, e.width = width, e.height = 4;
  e.field = field;
  return e;
}
}  // namespace

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(TComponent* owner) : TFilter(owner) {
  SetName("F_Rel_DivergenciaHomologacao");
  Q_DivergenciaHomologacaoBoleto = new TQuery(this);
  Q_DivergenciaHomologacaoBoleto->DatabaseName = "Data_Base";
  // The joins are all inner ones, so a title without a bank, or an account without a branch, gives
  // no row. The bank is taken from the title and the branch from the account.
  Q_DivergenciaHomologacaoBoleto->SQL().SetText(
      "SELECT D.SEQUENCIAL_CONTA_CORRENTE, E.ID_ESPECIE_COBRANCA || ' - ' || E.DESCRICAO ESPECIE_COBRANCA_DESCRICAO, "
      "D.SEQUENCIAL_TITULO_RECEBER, '(' || LPAD(T.CODIGO_EMPRESA, 2, '0') || ')' || EM.RAZAO_SOCIAL RAZAO_SOCIAL, "
      "T.CODIGO_BANCO || ' - ' || B.NOME_BANCO BANCO_DESCRICAO, AG.CODIGO_AGENCIA || ' - ' || AG.NOME AGENCIA_DESCRICAO, "
      "C.NUMERO_CONTA || '-' || C.DIGITO_CONTA || ' - ' || C.NOME CONTA_DESCRICAO, D.CAMPO_ALTERADO, D.VALOR_ANTIGO, D.VALOR_NOVO "
      "FROM ZELOR_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO D "
      "JOIN ZELOR_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE "
      "JOIN ZELOR_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER "
      "JOIN ZELOR_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
      "JOIN ZELOR_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = D.ID_ESPECIE_COBRANCA "
      "JOIN ZELOR_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA "
      "JOIN ZELOR_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO "
      "WHERE D.SEQUENCIAL_CONTA_CORRENTE = :CONTA AND D.ID_ESPECIE_COBRANCA = :ESPECIE "
      "AND D.SEQUENCIAL_TITULO_RECEBER = :TITULO ORDER BY D.CAMPO_ALTERADO");
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao(double conta, double especie, double titulo) {
  TQuery& q = *Q_DivergenciaHomologacaoBoleto;
  q.Close();
  q.ParamByName("CONTA").SetAsFloat(conta);
  q.ParamByName("ESPECIE").SetAsFloat(especie);
  q.ParamByName("TITULO").SetAsFloat(titulo);
  // Declared before the row source, the report and the preview, so it is destroyed after them: the
  // query closes last, and also when opening or printing throws.
  struct Fecha {
    TQuery& q;
    ~Fecha() { q.Close(); }
  } fecha{q};
  q.Open();
  Usuario = UsuarioBanco();
  Titulo = "Divergências Homologação Boleto";

  print::DataSetRows linhas(q);
  print::report::TBandedReport r;
  r.Title = Titulo;
  r.Page = print::report::PageSetup::Letter();
  // The report keeps only the address of the row source, so linhas has to live until Execute
  // returns.
  r.Rows = &linhas;
  auto& cab = r.AddBand(BandKind::PageHeader, 44);
  // the company's logo when it is a picture the report draws; none otherwise
  if (std::unique_ptr<TPicture> logo = LogotipoEmpresa(); logo && (logo->Format() == "png" || logo->Format() == "jpeg")) {
    Element imagem;
    imagem.kind = Element::Image;
    imagem.left = 170, imagem.top = 0, imagem.width = 30, imagem.height = 12;
    // The bytes are copied into the element because the picture itself is released at the end of
    // this if.
    imagem.image.assign(logo->Data().begin(), logo->Data().end());
    cab.elements.push_back(imagem);
  }
  cab.elements.push_back(Rotulo(0, 0, 160, Titulo, true));
  const char* rotulos[] = {"Empresa:", "Banco:", "Agência:", "Conta Corrente:", "Espécie Cobrança:"};
  const char* campos[] = {"RAZAO_SOCIAL", "BANCO_DESCRICAO", "AGENCIA_DESCRICAO", "CONTA_DESCRICAO",
                          "ESPECIE_COBRANCA_DESCRICAO"};
  for (int i = 0; i < 5; ++i) {
    cab.elements.push_back(Rotulo(0, 8 + i * 5, 30, rotulos[i], true));
    Element v = Campo(Element::DataText, 32, 160, campos[i]);
    // Campo's own top is overwritten so the value lines up with its caption: the five lines fall
    // at 8, 13, 18, 23 and 28, clear of the column captions at 38.
    v.top = 8 + i * 5;
    cab.elements.push_back(v);
  }
  cab.elements.push_back(Rotulo(0, 38, 60, "Campo Alterado", true));
  cab.elements.push_back(Rotulo(62, 38, 70, "Valor Antigo", true));
  cab.elements.push_back(Rotulo(134, 38, 68, "Valor Novo", true));
  auto& det = r.AddBand(BandKind::Detail, 5);
  det.elements.push_back(Campo(Element::DataText, 0, 60, "CAMPO_ALTERADO"));
  det.elements.push_back(Campo(Element::Memo, 62, 70, "VALOR_ANTIGO"));
  det.elements.push_back(Campo(Element::Memo, 134, 68, "VALOR_NOVO"));
  auto& rod = r.AddBand(BandKind::PageFooter, 6);
  rod.elements.push_back(Rotulo(0, 1, 50, "Quilbrex Software"));
  rod.elements.push_back(Rotulo(55, 1, 60, "Usuário: " + Usuario));
  Element emissao;
  emissao.kind = Element::SysDateTime;
  emissao.left = 118, emissao.top = 1, emissao.width = 50, emissao.height = 4;
  emissao.text = "Emissão: ";
  emissao.mask = "dd/mm/yyyy h:nn";
  rod.elements.push_back(emissao);
  Element pagina;
  pagina.kind = Element::PageNumber;
  pagina.left = 170, pagina.top = 1, pagina.width = 32, pagina.height = 4;
  pagina.text = "Página ";
  rod.elements.push_back(pagina);

  auto preview = std::make_unique<TF_Preview>(this);
  preview->Execute(&r);
}
