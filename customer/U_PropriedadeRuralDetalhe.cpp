/*
 * Builds and drives the dialog for one rural property of a customer, together with its lists of
 * crops, plots, partners, leases and registrations. The property row belongs to the customer
 * form's Q_Propriedade, while each list has its own cached query filtered by the property's id.
 * FormCreate makes one editor per list, FormShow reloads the lists, and BotaoListaClick sends add,
 * change and delete clicks to the right editor. Child rows copy the property's id when they are
 * inserted, so a new property is stored before a child is added to it. Codes typed by the user are
 * turned into descriptions on leaving a field and into ids just before a row is posted.
 */
#include "customer/U_PropriedadeRuralDetalhe.h"

#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "customer/U_PropriedadeRuralCulturaDetalhe.h"
#include "customer/U_PropriedadeRuralDetalheArrendatario.h"
#include "customer/U_PropriedadeRuralDetalheMatricula.h"
#include "customer/U_PropriedadeRuralSocioDetalhe.h"
#include "customer/U_PropriedadeRuralTalhaoDetalhe.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

using namespace entidade::abas;

// The crop editor reads this pointer in its constructor, so it must point to the dialog before
// FormCreate makes the editors.
TF_PropriedadeRuralDetalhe* F_PropriedadeRuralDetalhe = nullptr;

namespace propriedade {

// The code is the second column here and in the next two searches, which is why their callers pass
// 2 as the result column. Swapping the columns would put descriptions into the code fields.
const char* const kBuscaUnidade =
    "SELECT DESCRICAO \"Descrição Unidade Medida\", CODIGO_UNIDADE_MEDIDA \"Unidade Medida\" "
    "FROM ZELOR_MAT.UNIDADE_MEDIDA";
const char* const kBuscaCultura =
    "SELECT DESCRICAO \"Descrição\", CODIGO_CULTURA \"Cultura\" FROM ZELOR_AGR.CULTURA";
const char* const kBuscaVariedade =
    "SELECT DESCRICAO \"Descrição\", CODIGO_VARIEDADE \"Variedade\" FROM ZELOR_AGR.VARIEDADE";

// Makes a code field, its search button and a read-only description, all on the same data source.
// Only the code field is returned; the others are found by name. For "dbeUF" they are "btndbeUF"
// and "dbeUFDescricao".
TDBEdit* CampoComBusca(TForm& f, TWinControl* pai, TDataSource* ds, const char* nome, const Busca& b) {
  TDBEdit* e = f.make<TDBEdit>(nome).Parent(pai).DataSource(ds).DataField(b.campoCodigo);
  TSpeedButton* botao = f.make<TSpeedButton>(std::string("btn") + nome).Parent(pai);
  f.make<TDBEdit>(std::string(nome) + "Descricao").Parent(pai).DataSource(ds).DataField(b.campoDescricao)
      .ReadOnly(true);
  // The search settings are captured by value because the handler runs long after the caller's
  // temporary Busca is gone.
  e->OnExit = [ds, b](TObject*) {
    TDataSet* d = ds->DataSet();
    // Tabbing through the field while the row is only being viewed changes nothing.
    if (!d->Active() || !Editando(d)) return;
    TField& codigo = d->FieldByName(b.campoCodigo);
    // A blank code skips the lookup and gives Null, which empties the description below. A code
    // that isn't found empties it too, but the code itself stays as typed.
    const Variant v = codigo.IsNull() || Trim(codigo.AsString()).empty()
                          ? Variant(Null)
                          : BuscaValorCampo(b.tabela, b.descricao, b.chave, "", codigo.Value());
    d->FieldByName(b.campoDescricao).SetAsString(Nulo(v) ? std::string() : v.AsString());
  };
  botao->OnClick = [ds, b, e](TObject*) {
    if (e->CanFocus()) e->SetFocus();
    if (!F_PesquisaGlobal5) return;
    const Variant r = F_PesquisaGlobal5->Open(b.sql, b.resultado, 1, 1, b.palavra ? pgWordSearch : pgSingle, b.ordem);
    // A search closed without a choice leaves the row untouched; editing starts only once there is
    // a value to write.
    if (Nulo(r)) return;
    TDataSet* d = ds->DataSet();
    if (!Editando(d)) d->Edit();
    d->FieldByName(b.campoCodigo).SetValue(r);
    // Writing the field from code doesn't fire the control's exit event, so it is called here to
    // bring the description in line with the chosen code.
    if (e->OnExit) e->OnExit(e);
  };
  e->OnKeyDown = [botao](TObject*, uint16_t& k, TShiftState) {
    if (k == VK_F3 && botao->Enabled()) botao->Click();
  };
  return e;
}

}  // namespace propriedade

using propriedade::Busca;
using propriedade::CampoComBusca;

namespace {

// Looked up through the customer form on each call rather than kept, so handlers that run later
// work on the row that is current then.
TQuery* Propriedade() { return F_Entidade2_Cliente->Q_Propriedade; }

// A child list of the property: its key from the sequence and the property's id after insert.
TQuery* Lista(TF_PropriedadeRuralDetalhe& f, const char* nome, const std::string& sql, const char* tabela,
              const char* chave, const char* sequencia, std::initializer_list<std::pair<const char*, const char*>> colunas) {
  TQuery* q = f.make<TQuery>(nome).Database("Data_Base").Sql(sql);
  // With cached updates a posted row stays local until the updates are applied; the statements
  // built below are what then reaches the table.
  q->CachedUpdates = true;
  TUpdateSQL* u = f.make<TUpdateSQL>(std::string("UPD_") + nome);
  // The key and the property's id are in the INSERT but not in the UPDATE, so changing a row can't
  // move it to another property. For Q_Socios the column list becomes "ID_SOCIO,
  // ID_PROPRIEDADE_RURAL, NOME, DOCUMENTO, PERCENTUAL_CAPITAL".
  std::string ins = std::string(chave) + ", ID_PROPRIEDADE_RURAL", val = std::string(":") + chave + ", :ID_PROPRIEDADE_RURAL";
  std::string upd;
  // Each pair is a table column and the query field that feeds it. The parameter name is quoted
  // because field names may hold spaces and accents: AREA_PLANTIO takes its value from :"Área
  // Plantio". Looked-up descriptions are left out of the pairs, since they belong to other tables.
  for (auto [coluna, campo] : colunas) {
    ins += std::string(", ") + coluna;
    val += std::string(", :\"") + campo + "\"";
    upd += std::string(upd.empty() ? "" : ", ") + coluna + " = :\"" + campo + "\"";
  }
  u->InsertSQL.SetText(std::string("INSERT INTO ") + tabela + " (" + ins + ") VALUES (" + val + ")");
  // The OLD_ prefix gives the key as it was when the row was read, so the statement still finds
  // the stored row.
  u->ModifySQL.SetText(std::string("UPDATE ") + tabela + " SET " + upd + " WHERE " + chave + " = :OLD_" + chave);
  u->DeleteSQL.SetText(std::string("DELETE FROM ") + tabela + " WHERE " + chave + " = :OLD_" + chave);
  q->SetUpdateObject(u);
  const std::string seq = sequencia, campoChave = chave;
  // The key is drawn as soon as the row is begun, not when it is saved. The property's id is
  // copied at the same moment, so the property must already have its own id; a handler that
  // replaces this one has to call it first.
  q->AfterInsert = [seq, campoChave](TDataSet& d) {
    d.FieldByName(campoChave).SetAsFloat(ProximoSequencial(seq));
    d.FieldByName("ID_PROPRIEDADE_RURAL").SetValue(Propriedade()->FieldByName("ID_PROPRIEDADE_RURAL").Value());
  };
  return q;
}

// The id of a crop or variety code, or Null.
Variant IdDoCodigo(const char* tabela, const char* id, const char* codigo, TField& campo) {
  // A blank code gives Null without a query; a code that isn't in the table is left to the Nulo
  // test in GuardaId.
  if (campo.IsNull() || Trim(campo.AsString()).empty()) return Null;
  return BuscaValorCampo(tabela, id, codigo, "", campo.Value());
}

// Puts the id that belongs to a typed code into the row, so a row showing crop code "Cultura" gets
// its ID_CULTURA. A blank or unknown code clears the id, which keeps an earlier crop's id from
// staying behind a changed code.
void GuardaId(TDataSet& d, const char* campoId, const char* tabela, const char* id, const char* codigo,
              const char* campoCodigo) {
  const Variant v = IdDoCodigo(tabela, id, codigo, d.FieldByName(campoCodigo));
  if (Nulo(v))
    d.FieldByName(campoId).Clear();
  else
    d.FieldByName(campoId).SetValue(v);
}

// The grids are read-only, so rows are changed through the buttons and their editors, where the
// lookups and the BeforePost steps apply.
TDBGrid* Grade(TF_PropriedadeRuralDetalhe& f, TTabSheet* aba, const char* nome, TDataSource* ds,
               std::initializer_list<std::pair<const char*, const char*>> colunas) {
  TDBGrid* g = f.make<TDBGrid>(nome).Parent(aba).DataSource(ds).ReadOnly(true);
  for (auto [campo, titulo] : colunas) Coluna(g, campo, titulo);
  return g;
}

}  // namespace

// The order matters: queries come before their data sources, those before the grids, and the grids
// before the button table that refers to them. The customer form must exist already, since the
// property fields bind to its DS_Propriedade.
TF_PropriedadeRuralDetalhe::TF_PropriedadeRuralDetalhe(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Propriedade Rural");
  TDataSource* ds = F_Entidade2_Cliente->DS_Propriedade;
  // Makes a label and an edit bound to the property row; the label takes the edit's name with "lb"
  // in front, as in "lbdbeNome".
  auto campo = [&](TWinControl* pai, const char* nome, const char* rotulo, const char* coluna) -> TDBEdit* {
    make<TLabel>(std::string("lb") + nome).Parent(pai).Caption(rotulo);
    return make<TDBEdit>(nome).Parent(pai).DataSource(ds).DataField(coluna);
  };
  dbeCodigo = campo(this, "dbeCodigo", "Propriedade Rural", "Propriedade Rural");
  dbeNome = campo(this, "dbeNome", "Nome", "Nome");
  PageControl1 = make<TPageControl>("PageControl1").Parent(this);
  auto aba = [&](const char* nome, const char* titulo) {
    return make<TTabSheet>(nome).PageControl(PageControl1).Caption(titulo).Get();
  };
  tsGeral = aba("tsGeral", "Geral");
  tsDadosTecnicos = aba("tsDadosTecnicos", "Dados Técnicos");
  tsProfissionais = aba("tsProfissionais", "Profissionais");
  tsSocios = aba("tsSocios", "Sócios");
  tsArrendatario = aba("tsArrendatario", "Arrendatário");
  tsMatriculas = aba("tsMatriculas", "Matrículas");
  tsCultura = aba("tsCultura", "Cultura");
  tsTalhao = aba("tsTalhao", "Talhão");

  // Here the code comes first, so the state searches pass 1 as the result column, unlike the crop
  // and unit searches.
  static const char* const kBuscaEstado = "SELECT UF \"Código\", NOME \"Descrição\" FROM ZELOR_MAT.ESTADO";
  // Geral
  for (auto [nome, c] : {std::pair{"dbeEndereco", "Endereço"}, {"dbeComplemento", "Complemento"}})
    campo(tsGeral, nome, c, c);
  make<TLabel>("lbCEP").Parent(tsGeral).Caption("CEP");
  // Wired by hand rather than by CampoComBusca, because leaving this field fills street, city and
  // state instead of a single description.
  dbeCEP = make<TDBEdit>("dbeCEP").Parent(tsGeral).DataSource(ds).DataField("CEP")
               .OnExit(this, &TF_PropriedadeRuralDetalhe::dbeCEPExit);
  {
    TSpeedButton* b = make<TSpeedButton>("btnCEP").Parent(tsGeral);
    dbeCEP->OnKeyDown = [b](TObject*, uint16_t& k, TShiftState) {
      if (k == VK_F3 && b->Enabled()) b->Click();
    };
    // Captures the form, not dbeUF, which is only created further down; by the time of a click it
    // is set.
    b->OnClick = [this](TObject*) {
      if (dbeCEP->CanFocus()) dbeCEP->SetFocus();
      if (!F_PesquisaGlobal5) return;
      const Variant r = F_PesquisaGlobal5->Open(
          "SELECT P.CEP \"CEP\", P.LOGRADOURO \"Logradouro\", C.DESCRICAO \"Cidade\", C.UF \"Estado\" "
          "FROM ZELOR_FIN.CEP P, ZELOR_FIN.CIDADE C WHERE C.ID_CIDADE = P.CODIGO_CIDADE",
          1, 1, 1, pgWordSearch, "");
      if (Nulo(r)) return;
      if (!Editando(Propriedade())) Propriedade()->Edit();
      Propriedade()->FieldByName("CEP").SetValue(r);
      // Runs the same lookup as leaving the field by hand. If the code isn't found it aborts, and
      // the next line doesn't run.
      dbeCEPExit(dbeCEP);
      // dbeCEPExit writes UF straight into the row, which doesn't fire the state field's exit
      // event; without this call the state's name would still be that of the earlier state.
      if (dbeUF->OnExit) dbeUF->OnExit(dbeUF);
    };
  }
  campo(tsGeral, "dbeCidade", "Cidade", "Cidade");
  dbeUF = CampoComBusca(*this, tsGeral, ds, "dbeUF",
                        Busca{"UF", "Desc Estado", "ZELOR_MAT.ESTADO", "UF", "NOME", kBuscaEstado, 1, true, ""});
  for (auto [nome, c] : {std::pair{"dbeFone", "Fone"}, {"dbeCelular", "Celular"}}) campo(tsGeral, nome, c, c);
  dbeInscricaoEstadual = campo(tsGeral, "dbeInscricaoEstadual", "Inscrição Estadual", "Inscrição Estadual");
  // The second item stores "A". FormShow tests that letter and rgTipoPosseClick tests index 1, so
  // the order of items and values must stay in step with both.
  rgTipoPosse = make<TDBRadioGroup>("rgTipoPosse").Parent(tsGeral).Caption("Tipo Posse").DataSource(ds)
                    .DataField("Tipo Posse").Items({"Proprietário", "Arrendatário"})
                    .With([](TDBRadioGroup& g) { g.SetValues({"P", "A"}); })
                    .OnClick(this, &TF_PropriedadeRuralDetalhe::rgTipoPosseClick);
  lbPostoColeta = make<TLabel>("lbPostoColeta").Parent(tsGeral).Caption("Código Posto Coleta");
  dbePostoColeta = CampoComBusca(*this, tsGeral, ds, "dbePostoColeta",
                                 Busca{"Código Posto Coleta", "Nome Posto", "ZELOR_AGR.POSTO_COLETA",
                                       "CODIGO_POSTO_COLETA", "NOME_POSTO",
                                       "SELECT CODIGO_POSTO_COLETA \"Código Posto Coleta\", NOME_POSTO \"Descrição\" "
                                       "FROM ZELOR_AGR.POSTO_COLETA",
                                       1, true, ""});
  // These names follow the pattern used in CampoComBusca; a change there must be repeated here.
  // The pointers are kept so that FormShow can hide the whole group.
  btnPostoColeta = static_cast<TSpeedButton*>(FindComponent("btndbePostoColeta"));
  dbeNomePosto = static_cast<TDBEdit*>(FindComponent("dbePostoColetaDescricao"));
  for (auto [nome, c] : {std::pair{"dbeCartorio", "Cartório"}, {"dbeCidadeCartorio", "Cidade Cartório"}})
    campo(tsGeral, nome, c, c);
  dbeUFCartorio = CampoComBusca(*this, tsGeral, ds, "dbeUFCartorio",
                                Busca{"UF Cartório", "Desc Estado Cartório", "ZELOR_MAT.ESTADO", "UF", "NOME",
                                      kBuscaEstado, 1, true, ""});
  campo(tsGeral, "dbeFoneCartorio", "Fone Cartório", "Fone Cartório");

  // Dados Técnicos
  for (const char* c : {"Área Total", "Área Própria", "Área Arrendada", "Coordenada Geo-Referenciada",
                        "Produtividade", "Nível Tecnológico", "Agricultura Precisão"})
    campo(tsDadosTecnicos, (std::string("dbe") + c).c_str(), c, c);
  campo(tsDadosTecnicos, "dbeProdutosUsados", " Produtos Anteriormente Aplicados ", "Produtos Usados");
  dbeUnidadeArea = CampoComBusca(*this, tsDadosTecnicos, ds, "dbeUnidadeArea",
                                 Busca{"Unidade Área", "Desc Unidade Area", "ZELOR_MAT.UNIDADE_MEDIDA",
                                       "CODIGO_UNIDADE_MEDIDA", "DESCRICAO", propriedade::kBuscaUnidade, 2, false,
                                       "Unidade Medida"});
  dbeUnidadeProdutividade = CampoComBusca(*this, tsDadosTecnicos, ds, "dbeUnidadeProdutividade",
                                          Busca{"Unidade Produtividade", "Desc Unidade Produtividade",
                                                "ZELOR_MAT.UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA", "DESCRICAO",
                                                propriedade::kBuscaUnidade, 2, false, "Unidade Medida"});
  for (auto [nome, titulo, c] : {std::tuple{"dbcPlantioDireto", "Plantio Direto", "Plantio Direto"},
                                 {"dbcPossuiAgriculturaPrecisao", "Possui", "Possui Agricultura Precisão"}})
    make<TDBCheckBox>(nome).Parent(tsDadosTecnicos).Caption(titulo).DataSource(ds).DataField(c).ValueChecked("1")
        .ValueUnchecked("0");

  // Profissionais
  for (const char* c : {"Agronomo", "Fone Agronomo", "Celular Agronomo", "Contato Agronomo", "Responsável Técnico",
                        "Fone Responsável Técnico", "Administrador", "Fone Administrador", "Comprador",
                        "Fone Comprador"})
    campo(tsProfissionais, (std::string("dbe") + c).c_str(), c, c);
  campo(tsSocios, "dbeNomeGrupo", "Nome Grupo", "Nome Grupo");

  // Child lists
  Q_CulturaSafra = Lista(*this, "Q_CulturaSafra", R"(SELECT C.ID_PROPRIEDADE_RURAL_CULTURA, C.ID_PROPRIEDADE_RURAL,
       C.ID_CULTURA, CU.CODIGO_CULTURA "Cultura", CU.DESCRICAO "Descrição Cultura",
       C.ID_VARIEDADE, V.CODIGO_VARIEDADE "Variedade", V.DESCRICAO "Descrição Variedade",
       C.SAFRA_SAFRINHA, DECODE(C.SAFRA_SAFRINHA, 1, 'Safra', 'Safrinha') "Safra / Safrinha",
       C.AREA_PLANTIO "Área Plantio", C.UNIDADE_PLANTIO "Unidade Plantio", UP.DESCRICAO "Desc Unidade Plantio",
       C.PRODUTIVIDADE_ESTIMADA "Produtividade Estimada", C.UNIDADE_PRODUTIVIDADE "Unidade Produtividade",
       UR.DESCRICAO "Desc Unidade Produtividade"
  FROM ZELOR_AGR.PROPRIEDADE_RURAL_CULTURA C, ZELOR_AGR.CULTURA CU, ZELOR_AGR.VARIEDADE V,
       ZELOR_MAT.UNIDADE_MEDIDA UP, ZELOR_MAT.UNIDADE_MEDIDA UR
 WHERE CU.ID_CULTURA(+) = C.ID_CULTURA
   AND V.ID_VARIEDADE(+) = C.ID_VARIEDADE
   AND UP.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_PLANTIO
   AND UR.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_PRODUTIVIDADE
   AND C.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
 ORDER BY C.ID_PROPRIEDADE_RURAL_CULTURA)",
                         "ZELOR_AGR.PROPRIEDADE_RURAL_CULTURA", "ID_PROPRIEDADE_RURAL_CULTURA",
                         "ZELOR_AGR.SQ_PROPRIEDADE_RURAL_CULTURA",
                         {{"ID_CULTURA", "ID_CULTURA"}, {"ID_VARIEDADE", "ID_VARIEDADE"},
                          {"SAFRA_SAFRINHA", "SAFRA_SAFRINHA"}, {"AREA_PLANTIO", "Área Plantio"},
                          {"UNIDADE_PLANTIO", "Unidade Plantio"}, {"PRODUTIVIDADE_ESTIMADA", "Produtividade Estimada"},
                          {"UNIDADE_PRODUTIVIDADE", "Unidade Produtividade"}});
  {
    // Lista's own handler is kept and called first; replacing it outright would leave new rows
    // without key and property id.
    auto depois = Q_CulturaSafra->AfterInsert;
    Q_CulturaSafra->AfterInsert = [depois](TDataSet& d) {
      depois(d);
      // Starts a new row as "Safra", the radio item whose stored value is 1.
      d.FieldByName("SAFRA_SAFRINHA").SetAsInteger(1);
    };
  }
  // Done at post time, so the ids follow the last code in the row, whether it was typed or chosen
  // in a search.
  Q_CulturaSafra->BeforePost = [](TDataSet& d) {
    GuardaId(d, "ID_CULTURA", "ZELOR_AGR.CULTURA", "ID_CULTURA", "CODIGO_CULTURA", "Cultura");
    GuardaId(d, "ID_VARIEDADE", "ZELOR_AGR.VARIEDADE", "ID_VARIEDADE", "CODIGO_VARIEDADE", "Variedade");
  };
  // The crop and variety tables are each joined twice, once for the earlier and once for the
  // current planting. The outer joins keep a plot in the list when its unit, crop or variety is
  // blank.
  Q_Talhao = Lista(*this, "Q_Talhao", R"(SELECT T.ID_TALHAO, T.ID_PROPRIEDADE_RURAL, T.NOME "Nome", T.AREA "Área",
       T.UNIDADE_AREA "Unidade Área", U.DESCRICAO "Desc Unidade Área",
       T.ID_CULTURA_ANTERIOR, CA.CODIGO_CULTURA "Cultura Anterior", CA.DESCRICAO "Descrição Cultura Anterior",
       T.ID_CULTURA_ATUAL, CT.CODIGO_CULTURA "Cultura Atual", CT.DESCRICAO "Descrição Cultura Atual",
       T.ID_VARIEDADE_ANTERIOR, VA.CODIGO_VARIEDADE "Variedade Anterior", VA.DESCRICAO "Descrição Variedade Anterior",
       T.ID_VARIEDADE_ATUAL, VT.CODIGO_VARIEDADE "Variedade Atual", VT.DESCRICAO "Descrição Variedade Atual",
       T.COORDENADA_GEO_REFERENCIADA "Coordenada Geo Referenciada"
  FROM ZELOR_AGR.TALHAO T, ZELOR_MAT.UNIDADE_MEDIDA U, ZELOR_AGR.CULTURA CA, ZELOR_AGR.CULTURA CT,
       ZELOR_AGR.VARIEDADE VA, ZELOR_AGR.VARIEDADE VT
 WHERE U.CODIGO_UNIDADE_MEDIDA(+) = T.UNIDADE_AREA
   AND CA.ID_CULTURA(+) = T.ID_CULTURA_ANTERIOR
   AND CT.ID_CULTURA(+) = T.ID_CULTURA_ATUAL
   AND VA.ID_VARIEDADE(+) = T.ID_VARIEDADE_ANTERIOR
   AND VT.ID_VARIEDADE(+) = T.ID_VARIEDADE_ATUAL
   AND T.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
 ORDER BY T.ID_TALHAO)",
                   "ZELOR_AGR.TALHAO", "ID_TALHAO", "ZELOR_AGR.SQ_TALHAO",
                   {{"NOME", "Nome"}, {"AREA", "Área"}, {"UNIDADE_AREA", "Unidade Área"},
                    {"ID_CULTURA_ANTERIOR", "ID_CULTURA_ANTERIOR"}, {"ID_CULTURA_ATUAL", "ID_CULTURA_ATUAL"},
                    {"ID_VARIEDADE_ANTERIOR", "ID_VARIEDADE_ANTERIOR"}, {"ID_VARIEDADE_ATUAL", "ID_VARIEDADE_ATUAL"},
                    {"COORDENADA_GEO_REFERENCIADA", "Coordenada Geo Referenciada"}});
  // Each of the four codes is resolved separately, so clearing the earlier crop leaves the current
  // one's id alone.
  Q_Talhao->BeforePost = [](TDataSet& d) {
    GuardaId(d, "ID_CULTURA_ANTERIOR", "ZELOR_AGR.CULTURA", "ID_CULTURA", "CODIGO_CULTURA", "Cultura Anterior");
    GuardaId(d, "ID_CULTURA_ATUAL", "ZELOR_AGR.CULTURA", "ID_CULTURA", "CODIGO_CULTURA", "Cultura Atual");
    GuardaId(d, "ID_VARIEDADE_ANTERIOR", "ZELOR_AGR.VARIEDADE", "ID_VARIEDADE", "CODIGO_VARIEDADE",
             "Variedade Anterior");
    GuardaId(d, "ID_VARIEDADE_ATUAL", "ZELOR_AGR.VARIEDADE", "ID_VARIEDADE", "CODIGO_VARIEDADE", "Variedade Atual");
  };
  // This query uses no aliases, so column and field have the same name in each pair.
  Q_Socios = Lista(*this, "Q_Socios",
                   "SELECT S.ID_SOCIO, S.ID_PROPRIEDADE_RURAL, S.NOME, S.DOCUMENTO, S.PERCENTUAL_CAPITAL "
                   "FROM ZELOR_AGR.SOCIO S WHERE S.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL ORDER BY S.ID_SOCIO",
                   "ZELOR_AGR.SOCIO", "ID_SOCIO", "ZELOR_AGR.SQ_SOCIO",
                   {{"NOME", "NOME"}, {"DOCUMENTO", "DOCUMENTO"}, {"PERCENTUAL_CAPITAL", "PERCENTUAL_CAPITAL"}});
  // Tied to opening because ReabreListas closes and reopens the query; the format is set again
  // each time, and 12.5 shows two decimals.
  Q_Socios->AfterOpen = [](TDataSet& d) { d.FieldByName("PERCENTUAL_CAPITAL").DisplayFormat = "##,###,##0.00"; };
  // Sorted by due date, latest first, unlike the other lists, which follow their keys.
  Q_Arrendatario = Lista(*this, "Q_Arrendatario",
                         "SELECT A.ID_PROPRIEDADE_RURAL_ARRENDAT, A.ID_PROPRIEDADE_RURAL, A.VALIDADE_CONTRATO, "
                         "A.DATA_VENCIMENTO, A.NUMERO_REGISTRO, A.NOME_PROPRIETARIO_ARRENDATARIO, "
                         "A.VALOR_CUSTO_CONTRATO FROM ZELOR_AGR.PROPRIEDADE_RURAL_ARRENDAT A "
                         "WHERE A.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL ORDER BY A.DATA_VENCIMENTO DESC",
                         "ZELOR_AGR.PROPRIEDADE_RURAL_ARRENDAT", "ID_PROPRIEDADE_RURAL_ARRENDAT",
                         "ZELOR_AGR.SQ_PROPRIEDADE_RURAL_ARRENDAT",
                         {{"VALIDADE_CONTRATO", "VALIDADE_CONTRATO"}, {"DATA_VENCIMENTO", "DATA_VENCIMENTO"},
                          {"NUMERO_REGISTRO", "NUMERO_REGISTRO"},
                          {"NOME_PROPRIETARIO_ARRENDATARIO", "NOME_PROPRIETARIO_ARRENDATARIO"},
                          {"VALOR_CUSTO_CONTRATO", "VALOR_CUSTO_CONTRATO"}});
  {
    // As with the crops, the inherited handler runs first, then an unset contract value becomes 0.
    auto depois = Q_Arrendatario->AfterInsert;
    Q_Arrendatario->AfterInsert = [depois](TDataSet& d) {
      depois(d);
      if (d.FieldByName("VALOR_CUSTO_CONTRATO").IsNull()) d.FieldByName("VALOR_CUSTO_CONTRATO").SetAsFloat(0);
    };
  }
  Q_Matricula = Lista(*this, "Q_Matricula",
                      "SELECT M.ID_PROPRIEDADE_RURAL_MATRICULA, M.ID_PROPRIEDADE_RURAL, M.NUMERO_MATRICULA, "
                      "M.AREA_PLANTADA, M.AREA_TOTAL FROM ZELOR_AGR.PROPRIEDADE_RURAL_MATRICULA M "
                      "WHERE M.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL ORDER BY M.ID_PROPRIEDADE_RURAL_MATRICULA",
                      "ZELOR_AGR.PROPRIEDADE_RURAL_MATRICULA", "ID_PROPRIEDADE_RURAL_MATRICULA",
                      "ZELOR_AGR.SQ_PROPRIEDADE_RURAL_MATRICULA",
                      {{"NUMERO_MATRICULA", "NUMERO_MATRICULA"}, {"AREA_PLANTADA", "AREA_PLANTADA"},
                       {"AREA_TOTAL", "AREA_TOTAL"}});
  // Affects display only: an area of 1234.6 is shown rounded to 1235 with a thousands separator,
  // while the row keeps its decimals.
  Q_Matricula->AfterOpen = [](TDataSet& d) {
    for (const char* c : {"AREA_PLANTADA", "AREA_TOTAL"}) d.FieldByName(c).DisplayFormat = "#,##0";
  };
  // The crop editor binds to this source in its constructor, so it has to exist before FormCreate
  // runs.
  DS_CulturaSafra = make<TDataSource>("DS_CulturaSafra").DataSet(Q_CulturaSafra);
  DS_Talhao = make<TDataSource>("DS_Talhao").DataSet(Q_Talhao);
  DS_Socios = make<TDataSource>("DS_Socios").DataSet(Q_Socios);
  DS_Arrendatario = make<TDataSource>("DS_Arrendatario").DataSet(Q_Arrendatario);
  DS_Matricula = make<TDataSource>("DS_Matricula").DataSet(Q_Matricula);
  grdCultura = Grade(*this, tsCultura, "grdCultura", DS_CulturaSafra,
                     {{"Cultura", "Cultura"}, {"Variedade", "Variedade"}, {"Área Plantio", "Área Plantio"},
                      {"Unidade Plantio", "Un"}, {"Safra / Safrinha", "Safra / Safrinha"}});
  grdTalhao = Grade(*this, tsTalhao, "grdTalhao", DS_Talhao,
                    {{"Nome", "Nome"}, {"Área", "Área"}, {"Unidade Área", "Unidade Área"},
                     {"Coordenada Geo Referenciada", "Coord. Geo Referenciada"}});
  grdSocios = Grade(*this, tsSocios, "grdSocios", DS_Socios,
                    {{"NOME", "Nome"}, {"DOCUMENTO", "Documento"}, {"PERCENTUAL_CAPITAL", "(%) do Capital"}});
  grdArrendatario = Grade(*this, tsArrendatario, "grdArrendatario", DS_Arrendatario,
                          {{"VALIDADE_CONTRATO", "Validade Contrato (mês)"}, {"DATA_VENCIMENTO", "Vencimento"},
                           {"NUMERO_REGISTRO", "Número do Registro"},
                           {"NOME_PROPRIETARIO_ARRENDATARIO", "Arrendatário"},
                           {"VALOR_CUSTO_CONTRATO", "Valor Contrato"}});
  grdMatricula = Grade(*this, tsMatriculas, "grdMatricula", DS_Matricula,
                       {{"NUMERO_MATRICULA", "Número da Matrícula"}, {"AREA_PLANTADA", "Área Plantada"},
                        {"AREA_TOTAL", "Área Total"}});
  // `b` holds the addresses of the form's button members, so the loop can both create a button and
  // store it in its member. The three follow the order of `acoes`: add, change, delete.
  struct Botoes {
    TTabSheet* aba;
    const char* sufixo;
    TButton** b[3];
    TDBGrid* grade;
    bool menu;
  };
  const Botoes botoes[] = {
      {tsCultura, "Cultura", {&btnAdicionaCultura, &btnModificaCultura, &btnExcluiCultura}, grdCultura, true},
      {tsTalhao, "Talhao", {&btnAdicionaTalhao, &btnModificaTalhao, &btnExcluiTalhao}, grdTalhao, true},
      {tsSocios, "Socio", {&btnAdicionaSocio, &btnModificaSocio, &btnExcluiSocio}, grdSocios, true},
      {tsArrendatario, "Arrendatario", {&btnAdicionaArrendatario, &btnModificaArrendatario, &btnExcluiArrendatario},
       grdArrendatario, false},
      {tsMatriculas, "Matricula", {&btnAdicionaMatricula, &btnModificaMatricula, &btnExcluiMatricula}, grdMatricula,
       false},
  };
  const char* const acoes[] = {"Adiciona", "Modifica", "Exclui"};
  // Matched to `acoes` by index, so the two arrays must be reordered together.
  const TShortCut atalhos[] = {45, 13, 16430};
  for (const Botoes& l : botoes) {
    // Leases and registrations have `menu` false and get buttons only, with neither a popup menu
    // nor a double-click action.
    TPopupMenu* menu = l.menu ? make<TPopupMenu>(std::string("PopupMenu") + l.sufixo).Get() : nullptr;
    for (int i = 0; i < 3; ++i) {
      // For the plots and i = 1 this gives "btnModificaTalhao", and the menu item becomes
      // "btnModificaTalhao1".
      const std::string nome = std::string("btn") + acoes[i] + l.sufixo;
      *l.b[i] = make<TButton>(nome).Parent(l.aba).Caption(std::string("&") + acoes[i])
                    .OnClick(this, &TF_PropriedadeRuralDetalhe::BotaoListaClick);
      if (menu) ItemDoBotao(*this, menu, (nome + "1").c_str(), (std::string("&") + acoes[i]).c_str(), atalhos[i], *l.b[i]);
    }
    if (menu) {
      l.grade->SetPopupMenu(menu);
      // The button pointer is copied out because the table is local to the constructor and is gone
      // when the grid is double-clicked.
      TButton* modifica = *l.b[1];
      l.grade->OnDblClick = [modifica](TObject*) { modifica->Click(); };
    }
  }
}

// The editors were created without an owner, so this form has to delete them. The global is
// cleared only if it still points here, which leaves another instance's pointer intact.
TF_PropriedadeRuralDetalhe::~TF_PropriedadeRuralDetalhe() {
  delete F_Cultura;
  delete F_Talhao;
  delete F_Socio;
  delete F_Arrendatario;
  delete F_Matricula;
  if (F_PropriedadeRuralDetalhe == this) F_PropriedadeRuralDetalhe = nullptr;
}

// Creates the editors once, to be reused for each row. It can't be done in the constructor unless
// the global pointer is already set, because the crop editor reaches this dialog's data source
// through it.
void TF_PropriedadeRuralDetalhe::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  F_Cultura = ui::Create<TF_PropriedadeRuralCulturaDetalhe>(nullptr);
  F_Talhao = ui::Create<TF_PropriedadeRuralTalhaoDetalhe>(nullptr);
  F_Socio = ui::Create<TF_PropriedadeRuralSocioDetalhe>(nullptr);
  F_Arrendatario = ui::Create<TF_PropriedadeRuralDetalheArrendatario>(nullptr);
  F_Matricula = ui::Create<TF_PropriedadeRuralDetalheMatricula>(nullptr);
}

// Brings the dialog in line with the current property each time it is shown: first tab, fresh
// lists, and the controls that depend on the type of tenure and the company.
void TF_PropriedadeRuralDetalhe::FormShow(TObject* Sender) {
  FirstTabField = dbeNome;
  TF_DetailGrid5::FormShow(Sender);
  PageControl1->SetActivePage(tsGeral);
  ReabreListas();
  // Tests the stored value rather than the radio group; later changes are followed by
  // rgTipoPosseClick.
  tsArrendatario->SetTabVisible(TextoDe(Propriedade(), "Tipo Posse") == "A");
  // The type of tenure can be chosen only while the property is a new row; for a stored one the
  // group is disabled.
  rgTipoPosse->SetEnabled(Propriedade()->State() == dsInsert);
  // The collection post fields are shown only when the company's line of business is "AGRI"; a
  // missing company is looked up as 0.
  const bool agricola = RamoAtividadeEmpresa(EmpresaAtual().IsNull() ? 0 : EmpresaAtual().AsFloat()) == "AGRI";
  for (TControl* c : std::initializer_list<TControl*>{lbPostoColeta, dbePostoColeta, btnPostoColeta, dbeNomePosto})
    c->SetVisible(agricola);
}

// Reloads the child lists for the current property. Each query is closed first, because a new
// parameter value takes effect only when the query is opened again.
void TF_PropriedadeRuralDetalhe::ReabreListas() {
  for (TQuery* q : {Q_CulturaSafra, Q_Talhao, Q_Socios, Q_Arrendatario, Q_Matricula}) {
    q->Close();
    q->ParamByName("ID_PROPRIEDADE_RURAL").SetValue(Propriedade()->FieldByName("ID_PROPRIEDADE_RURAL").Value());
    q->Open();
  }
}

// Index 1 is the item stored as "A", so the lease tab appears or disappears as soon as the choice
// changes, without waiting for the row to be saved.
void TF_PropriedadeRuralDetalhe::rgTipoPosseClick(TObject*) {
  tsArrendatario->SetTabVisible(rgTipoPosse->ItemIndex() == 1);
}

// Fills the address from the postal code when the field is left, and also when btnCEP has written
// a chosen code. It needs the property row in insert or edit; otherwise it does nothing.
void TF_PropriedadeRuralDetalhe::dbeCEPExit(TObject*) {
  TQuery* p = Propriedade();
  if (!Editando(p)) return;
  const std::string cep = Trim(TextoDe(p, "CEP"));
  // A lone hyphen counts as an empty code, so leaving the field blank brings no error.
  if (cep.empty() || cep == "-") return;
  // The outer join still finds a postal code whose city is missing; city and state then come back
  // null and are written as such.
  auto q = NovaConsulta({"SELECT P.LOGRADOURO, C.DESCRICAO, C.UF FROM ZELOR_FIN.CEP P, ZELOR_FIN.CIDADE C "
                         "WHERE C.ID_CIDADE(+) = P.CODIGO_CIDADE AND P.CEP = :CEP"});
  q->ParamByName("CEP").SetAsString(cep);
  q->Open();
  if (q->IsEmpty()) {
    MessageDlg("Cep inexistente no cadastro!", mtError, Buttons({mbOK}));
    if (dbeInscricaoEstadual->CanFocus()) dbeInscricaoEstadual->SetFocus();
    // Raises the silent exception, so neither the assignments below nor the caller's remaining
    // steps run; the address fields keep their values.
    Abort();
  }
  // A street already entered is kept, but city and state are overwritten. With "Rua A" typed, a
  // new code changes only the city and the state.
  if (Vazio(p, "Endereço")) p->FieldByName("Endereço").SetValue(q->FieldByName("LOGRADOURO").Value());
  p->FieldByName("Cidade").SetValue(q->FieldByName("DESCRICAO").Value());
  p->FieldByName("UF").SetValue(q->FieldByName("UF").Value());
}

// Works out the lease's due date from its term in months. A blank term leaves the due date as it
// is. For example, 6 months from 31 August give the last day of February, and the time of day is
// dropped first.
void TF_PropriedadeRuralDetalhe::ValidadeContratoExit(TObject*) {
  TQuery* a = Q_Arrendatario;
  if (!Editando(a) || a->FieldByName("VALIDADE_CONTRATO").IsNull()) return;
  // Calendar months from the server's day; a day the month lacks becomes its last day.
  a->FieldByName("DATA_VENCIMENTO")
      .SetAsDateTime(IncMonth(DateOf(DataServidor()), a->FieldByName("VALIDADE_CONTRATO").AsInteger()));
}

// Handles the add, change and delete buttons of all the lists, and through them the menus and
// double-clicks. It finds the list whose button was pressed and passes its query to the matching
// editor.
void TF_PropriedadeRuralDetalhe::BotaoListaClick(TObject* Sender) {
  TQuery* p = Propriedade();
  // The child rows need a stored property: one still being inserted is saved first.
  auto gravaPropriedade = [&](bool tambemEmEdicao) {
    // Grava stores the row and Edit opens it again, so the user can go on changing the property
    // after the child's editor closes. With `tambemEmEdicao`, pending changes to an already stored
    // property are saved as well.
    if (p->State() == dsInsert || (tambemEmEdicao && p->State() == dsEdit)) {
      Grava();
      p->Edit();
    }
  };
  // `gravaAoModificar` extends the saving step from adding to changing a row; `gravaEmEdicao`
  // makes that step also cover a property in edit, not just a new one.
  struct Lista {
    TButton *adiciona, *modifica, *exclui;
    TF_DetailGrid5* editor;
    TQuery* q;
    bool gravaAoModificar;
    bool gravaEmEdicao;
  };
  // Adding a plot saves the property only if it is new. Changing a lease does the same, while
  // changing a registration also saves a property that is merely being edited. Deleting saves
  // nothing first.
  const Lista listas[] = {
      {btnAdicionaCultura, btnModificaCultura, btnExcluiCultura, F_Cultura,
       Q_CulturaSafra, false, false},
      {btnAdicionaTalhao, btnModificaTalhao, btnExcluiTalhao, F_Talhao, Q_Talhao,
       false, false},
      {btnAdicionaSocio, btnModificaSocio, btnExcluiSocio, F_Socio, Q_Socios, false,
       false},
      {btnAdicionaArrendatario, btnModificaArrendatario, btnExcluiArrendatario,
       F_Arrendatario, Q_Arrendatario, true, false},
      {btnAdicionaMatricula, btnModificaMatricula, btnExcluiMatricula, F_Matricula,
       Q_Matricula, true, true},
  };
  for (const Lista& l : listas) {
    if (Sender == l.adiciona) {
      // Must come before NovoRegistro, because the insert it starts copies the property's id into
      // the child row.
      gravaPropriedade(l.gravaEmEdicao);
      l.editor->NovoRegistro(l.q);
    } else if (Sender == l.modifica) {
      // With no row to work on, the click is ignored before anything is saved; a double-click on
      // an empty grid ends here too.
      if (!l.q->Active() || l.q->IsEmpty()) return;
      if (l.gravaAoModificar) gravaPropriedade(l.gravaEmEdicao);
      l.editor->AlteraRegistro(l.q);
    } else if (Sender == l.exclui) {
      if (!l.q->Active() || l.q->IsEmpty()) return;
      l.editor->ExcluiRegistro(l.q, true, 0);
    } else {
      // Not one of this list's buttons, so the next list is tried; a match leaves the loop through
      // the return below.
      continue;
    }
    return;
  }
}
