#include "finance/U_Titulo_Receber_Novo.h"

#include <string>
#include <vector>

#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"

TF_Titulo_Receber_Novo* F_Titulo_Receber_Novo = nullptr;
TF_Titulo_Receber_Novo_Detalhe* F_Titulo_Receber_Novo_Detalhe = nullptr;

namespace {

const char* const kTituloReceber = R"(SELECT T.*, T.SEQUENCIAL_TITULO_RECEBER CHAVE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
       C.RAZAO_SOCIAL DESCRICAO_TITULO, C.CIDADE CIDADE_CLIENTE, ES.CODIGO_ESPECIE,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ATUALIZADO,
       ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ABERTO,
       :ABERTO P_ABERTO, :LIQUIDADO P_LIQUIDADO, :VENCIDO P_VENCIDO, :CHAVE P_CHAVE, :EMPRESA P_EMPRESA
  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.CLIENTE C, ZELOR_FIN.ESPECIE_TITULO ES
 WHERE C.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE
   AND ES.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO
   AND T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM ZELOR.EMPRESAS_PERMITIDAS P)
/*CRITERIO-01(I)*/ AND T.SEQUENCIAL_TITULO_RECEBER = :CHAVE /*CRITERIO-01(F)*/
/*CRITERIO-A(I)*/ AND T.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/
/*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= :HOJE /*CRITERIO-B(F)*/
/*CRITERIO-C(I)*/ AND T.DATA_VENCIMENTO < :HOJE /*CRITERIO-C(F)*/
/*CRITERIO-D(I)*/ AND T.DATA_BAIXA > TO_DATE('01/01/1500') /*CRITERIO-D(F)*/
/*CRITERIO-F(I)*/ AND (T.DATA_VENCIMENTO >= :HOJE OR T.DATA_BAIXA IS NOT NULL) /*CRITERIO-F(F)*/
/*CRITERIO-U(I)*/ AND T.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/
/*CRITERIO-E(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/
 ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_RECEBER)";

// Blocks switched on for each (ABERTO, LIQUIDADO, VENCIDO); none: all titles.
std::vector<std::string> BlocosDaSituacao(bool aberto, bool liquidado, bool vencido) {
  if (aberto && !liquidado && !vencido) return {"A", "B"};
  if (aberto && liquidado && !vencido) return {"F"};
  if (aberto && !liquidado && vencido) return {"A"};
  if (!aberto && liquidado && !vencido) return {"D"};
  if (!aberto && liquidado && vencido) return {"C"};
  if (!aberto && !liquidado && vencido) return {"A", "C"};
  return {};
}

}  // namespace

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Detalhes do Título a Receber");
  DS_Titulo_Receber = make<TDataSource>("DS_Titulo_Receber");
  Panel_Dados = make<TPanel>("Panel_Dados").Align(alClient);
  auto campo = [&](const char* nome, const char* dado) {
    return static_cast<TDBEdit*>(make<TDBEdit>(nome).Parent(Panel_Dados).DataSource(DS_Titulo_Receber).DataField(dado));
  };
  DBEdit_Chave = campo("DBEdit_Chave", "CHAVE");
  DBEdit_Empresa = campo("DBEdit_Empresa", "CODIGO_EMPRESA");
  DBEdit_Numero = campo("DBEdit_Numero", "NUMERO_TITULO");
  DBEdit_Cliente = campo("DBEdit_Cliente", "CODIGO_CLIENTE");
  DBEdit_Razao_Social = campo("DBEdit_Razao_Social", "RAZAO_SOCIAL_CLIENTE");
  DBEdit_Emissao = campo("DBEdit_Emissao", "DATA_EMISSAO");
  DBEdit_Vencimento = campo("DBEdit_Vencimento", "DATA_VENCIMENTO");
  DBEdit_Valor = campo("DBEdit_Valor", "VALOR");
  DBEdit_Valor_Atualizado = campo("DBEdit_Valor_Atualizado", "VALOR_ATUALIZADO");
  DBEdit_Valor_Aberto = campo("DBEdit_Valor_Aberto", "VALOR_ABERTO");
  DBEdit_Liquidacao = campo("DBEdit_Liquidacao", "DATA_BAIXA");
  FirstTabField = DBEdit_Numero;
}

TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(TComponent* owner) : TF_EntryGrid2(owner) {
  SetCaption("Títulos a Receber");
  Q_Titulo_Receber = make<TQuery>("Q_Titulo_Receber").Database("Data_Base").Sql(kTituloReceber);
  Q_Titulo_Receber->CachedUpdates = true;
  Upd_Titulo_Receber = make<TUpdateSQL>("Upd_Titulo_Receber");
  Q_Titulo_Receber->SetUpdateObject(Upd_Titulo_Receber);
  Q_Titulo_Receber->BeforeOpen = [this](TDataSet& d) { Q_Titulo_ReceberBeforeOpen(d); };
  Q_Titulo_Receber->ParamByName("EMPRESA").SetAsFloat(0);
  Q_Titulo_Receber->ParamByName("CHAVE").SetAsFloat(0);
  for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) Q_Titulo_Receber->ParamByName(p).SetAsString("S");
  DS_Titulo_Receber = make<TDataSource>("DS_Titulo_Receber").DataSet(Q_Titulo_Receber);
  DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS_Titulo_Receber).ReadOnly(true);
  MainTable = Q_Titulo_Receber;
  Grid = DBGrid1;
  F_Titulo_Receber_Novo_Detalhe = ui::Create<TF_Titulo_Receber_Novo_Detalhe>(this);
  F_Titulo_Receber_Novo_Detalhe->DS_Titulo_Receber->SetDataSet(Q_Titulo_Receber);
  F_Titulo_Receber_Novo_Detalhe->MainTable = Q_Titulo_Receber;
}

TF_Titulo_Receber_Novo::~TF_Titulo_Receber_Novo() {
  // The editor goes with this form's components; only the global is ours to clear.
  F_Titulo_Receber_Novo_Detalhe = nullptr;
  if (F_Titulo_Receber_Novo == this) F_Titulo_Receber_Novo = nullptr;
}

void TF_Titulo_Receber_Novo::FormShow(TObject* Sender) { TF_EntryGrid2::FormShow(Sender); }

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforeOpen(TDataSet&) {
  TQuery& q = *Q_Titulo_Receber;
  AlternaTrechoSQL(q, {"CRITERIO-01", "CRITERIO-A", "CRITERIO-B", "CRITERIO-C", "CRITERIO-D", "CRITERIO-F",
                       "CRITERIO-U", "CRITERIO-E"},
                   false);
  if (q.ParamByName("EMPRESA").AsFloat() != 0) AlternaTrechoSQL(q, {"CRITERIO-E"}, true);
  if (q.ParamByName("CHAVE").AsFloat() != 0) {
    AlternaTrechoSQL(q, {"CRITERIO-01"}, true);
  } else {
    std::vector<std::string> blocos;
    for (const std::string& b : BlocosDaSituacao(q.ParamByName("ABERTO").AsString() == "S",
                                                 q.ParamByName("LIQUIDADO").AsString() == "S",
                                                 q.ParamByName("VENCIDO").AsString() == "S"))
      blocos.push_back("CRITERIO-" + b);
    if (!blocos.empty()) AlternaTrechoSQL(q, blocos, true);
  }
  if (TParam* hoje = q.Params().FindParam("HOJE")) hoje->SetAsDateTime(DateOf(DataServidor()));
  if (TParam* usuario = q.Params().FindParam("USUARIO")) usuario->SetAsString(UsuarioBanco());
}
