// The database jobs a save creates, re-times or removes. One job per routine
// serves every company that switches it on (the largest exposure excepted),
// so each company's record carries the shared job's hour and number. All of
// it runs in the save's transaction, under a lock on the sales parameters
// taken before the queue is read and held to the commit: two saves at once
// then neither draw the same new number nor both create the shared job.
#include <cctype>
#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

// The queue of database jobs is brought into line with the parameters record being saved.
// PreparaJobs must run first, as it writes the SQL that the job methods later fill with values.
// Each job method takes the lock, settles the typed hour, refuses bad input through Abort, and
// then creates, replaces or drops its job. Five kinds differ only by the constants here and share
// JobCompartilhado; the due-date reminder and the largest exposure have methods of their own.
// Hours and numbers are set on MainTable for this company, and the copy queries carry them to the
// others.
const TF_ParametrosVenda::TipoJob TF_ParametrosVenda::kJobCancelamento = {
    "CANCELAR_AUT_PEDIDOS", "HR_EXECUCAO_JOB_CANCEL_PEDIDO", "DESC_HR_EXECUCAO_CANCEL_PED", "NUMERO_JOB_CANCEL_PEDIDO",
    'P', "É necessário informar o horário para o cancelamento dos pedidos! Verifique a Aba Pedido.",
    "  , desejá realmente alterar o horário do JOB?", &TF_ParametrosVenda::Q_AtualizaParametrosCancelamento};
const TF_ParametrosVenda::TipoJob TF_ParametrosVenda::kJobPontualidade = {
    "ATIVA_POLITICA_PONTUALIDADE", "HR_EXECUCAO_JOB_PONTUALIDADE", "DESC_HR_EXECUCAO_PONTUALIDADE",
    "NUMERO_JOB_PONTUALIDADE", 'T',
    "É necessário informar o horário para o JOB de Pontualidade! Verifique a Bloqueio / Desbloqueio.",
    "  , deseja realmente alterar o horário do JOB?", &TF_ParametrosVenda::Q_AtualizaParametroPontualidade};
// The null message turns off the missing-hour refusal in JobCompartilhado, so this kind can be
// saved without one; kJobMaiorAcumulo does the same.
const TF_ParametrosVenda::TipoJob TF_ParametrosVenda::kJobInatividade = {
    "PROCESSA_BLOQUEIO_INATIVIDADE", "HORA_BLOQUEIO_INATIVIDADE", "DESC_HR_EXECUCAO_INATIVIDADE",
    "NUMERO_JOB_INATIVIDADE", 'I', nullptr, "  , deseja realmente alterar o horário do JOB?",
    &TF_ParametrosVenda::Q_AtualizaParametroInatividade};
const TF_ParametrosVenda::TipoJob TF_ParametrosVenda::kJobInadimplencia = {
    "PROCESSA_BLOQUEIO_AUTOMATICO", "HORA_BLOQUEIO_INADIMPLENCIA", "DESC_HR_EXECUCAO_INADIMPLE",
    "NUMERO_JOB_INADIMPLENCIA", 'D',
    "É necessário informar o horário para o JOB de Inadimplência! Verifique a Bloqueio / Desbloqueio.",
    "  , deseja realmente alterar o horário do JOB?", &TF_ParametrosVenda::Q_AtualizaParametroInadimplencia};
const TF_ParametrosVenda::TipoJob TF_ParametrosVenda::kJobMaiorAcumulo = {
    "PROCESSA_MAIOR_ACUMULO", "HR_EXECUCAO_MAIOR_ACUMULO", "DESC_HR_EXECUCAO_MAC", "NUMERO_JOB_MAIOR_ACUMULO", 'M',
    nullptr, "  , deseja realmente alterar o horário do JOB?", &TF_ParametrosVenda::Q_AtualizaParametroMaiorAcumulo};

namespace {

// The reminder has a fixed number, so it needs no number column and is looked up directly. While
// it is the highest in the queue, NovoNumeroJob returns 200002.
constexpr int kJobLembrete = 200001;

// Hours are fractions of a day, and four decimals hide conversion noise while keeping minutes
// apart: 06:30 is 0.2708 and 06:31 is 0.2715.
double Arredonda4(double v) { return std::round(v * 10000) / 10000; }

// The query returned belongs to c, so it must not be used after c goes out of scope.
TFDQuery& Bloco(ConsultaSessao& c, const std::string& sql) {
  c.q.SQL().SetText(sql);
  return c.q;
}

// A number kept in a record proves nothing by itself, since the job may have left the queue; this
// asks the queue.
bool JobNaFila(double numero) {
  ConsultaSessao c;
  TFDQuery& q = Bloco(c, "SELECT JOB FROM DBA_JOBS WHERE JOB = :JOB");
  q.ParamByName("JOB").SetAsFloat(numero);
  q.Open();
  return !q.IsEmpty();
}

// An empty queue gives 1. The number is not reserved: until a job is created with it, a second
// call returns the same one, which is why callers take the lock first.
double NovoNumeroJob() {
  ConsultaSessao c;
  TFDQuery& q = Bloco(c, "SELECT NVL(MAX(JOB), 0) JOB FROM DBA_JOBS");
  q.Open();
  return q.FieldByName("JOB").AsFloat() + 1;
}

// Tomorrow, by the server's clock, at the hour.
TDateTime PrimeiraExecucao(double hora) { return TDateTime(std::floor(DataServidor().Val) + 1 + hora); }

// The same text whatever the workstation's decimal separator.
std::string Intervalo(double hora) { return "trunc(SYSDATE) + 1 +  " + SubstituiTexto(FloatToStr(hora), ",", "."); }

// The number goes into the statement as text here and as a parameter in the overload below. The
// first run is tomorrow even if the hour is still ahead today. For 0.25 the interval reads
// "trunc(SYSDATE) + 1 +  0.25", which is 06:00 on the next day; trunc drops the time, so a late
// run does not shift the following ones.
void CriaJob(const std::string& rotina, const std::string& numero, double hora, const std::string& corpo) {
  ConsultaSessao c;
  TFDQuery& q = Bloco(c, "begin " + rotina + "(" + numero + ", :p_nextDate, :p_interval, :p_what); end;");
  q.ParamByName("p_nextDate").SetAsDateTime(PrimeiraExecucao(hora));
  q.ParamByName("p_interval").SetAsString(Intervalo(hora));
  q.ParamByName("p_what").SetAsString(corpo);
  q.ExecSQL();
}

void CriaJob(const std::string& rotina, double numero, double hora, const std::string& corpo) {
  ConsultaSessao c;
  TFDQuery& q = Bloco(c, "begin " + rotina + "(:job, :p_nextDate, :p_interval, :p_what); end;");
  q.ParamByName("job").SetAsFloat(numero);
  q.ParamByName("p_nextDate").SetAsDateTime(PrimeiraExecucao(hora));
  q.ParamByName("p_interval").SetAsString(Intervalo(hora));
  q.ParamByName("p_what").SetAsString(corpo);
  q.ExecSQL();
}

// A routine name cannot be a bind parameter, so it is joined to the text; the callers pass names
// fixed in the code.
void RemoveJob(const std::string& rotina, double numero) {
  ConsultaSessao c;
  TFDQuery& q = Bloco(c, "begin " + rotina + "(:numero_job); end;");
  q.ParamByName("numero_job").SetAsFloat(numero);
  q.ExecSQL();
}

const char* const kCriaNotificacao = "ZELOR.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO";
const char* const kRemoveNotificacao = "ZELOR.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO";

// The company is set before the call, and it is the one whose save created the job. The call must
// bring its own semicolon, because none is added.
std::string CorpoEmpresa(const std::string& empresa, const std::string& chamada) {
  return " begin      zelor.pkg_zelor.Set_Empresa(" + empresa + " ) ;  " + chamada + "    COMMIT;       " +
         " end;             ";
}

// A routine name the queue may run: SCHEMA.ROUTINE or SCHEMA.PACKAGE.ROUTINE
// of letters, digits and "_", and known to the database. Anything else would
// be text run unattended under the job owner's rights.
bool RotinaValida(const std::string& nome) {
  // inicio is true at the start of a part, where only a letter is accepted. "A.B.C" ends with
  // three parts and passes this stage, "A" has too few, and "A." ends with inicio still true and
  // is refused.
  int partes = 1;
  bool inicio = true;
  for (char ch : nome) {
    // std::isalpha is undefined for negative values, which accented letters can give where char is
    // signed.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '.') {
      if (inicio) return false;
      ++partes;
      inicio = true;
    } else if (std::isalpha(c) || (!inicio && (std::isdigit(c) || ch == '_'))) {
      inicio = false;
    } else {
      return false;
    }
  }
  if (inicio || partes < 2 || partes > 3) return false;
  // NAME_RESOLVE raises an error for a name it cannot resolve, so reaching the return is the
  // answer. Its outputs are declared because the call requires them, and their values are not
  // read.
  try {
    ConsultaSessao c;
    TFDQuery& q = Bloco(c, "begin DBMS_UTILITY.NAME_RESOLVE(:nome, 1, :esquema, :parte1, :parte2, :dblink, :tipo, "
                           ":objeto); end;");
    q.ParamByName("nome").SetAsString(nome);
    for (const char* p : {"esquema", "parte1", "parte2", "dblink"}) q.Params().CreateParam(ftString, p, ptOutput);
    for (const char* p : {"tipo", "objeto"}) q.Params().CreateParam(ftFloat, p, ptOutput);
    q.ExecSQL();
    return true;
  } catch (const std::exception&) {
    // Whatever the error, the name counts as not valid, so a failed lookup refuses the save
    // instead of letting the name through.
    return false;
  }
}

}  // namespace

void TF_ParametrosVenda::PreparaJobs() {
  // Each piece selects the other companies that have one kind switched on. They are joined with
  // UNION ALL, and :TIPO is compared with the piece's letter, so one query serves every kind and
  // returns rows for just the one asked.
  auto guarda = [](char letra, const std::string& chave, const std::string& hora) {
    return "SELECT " + hora + " HORARIO_JOB, SUBSTR(ZELOR.CONVERTE_NUMERO_EM_HORAS(" + hora +
           "), 1, 10) DESC_HR_EXECUCAO_CANCEL_PED\n  FROM ZELOR_VEN.PARAMETROS\n WHERE :TIPO = '" + letra +
           "'\n   AND CODIGO_EMPRESA <> :CODIGO_EMPRESA\n   AND " + chave + " = 1\n";
  };
  // The reminder's piece returns a constant 1 as the hour, because JobLembreteVencimento asks only
  // whether a row exists.
  std::string valida =
      "SELECT 1 HORARIO_JOB, '' DESC_HR_EXECUCAO_CANCEL_PED\n  FROM ZELOR_VEN.PARAMETROS\n WHERE :TIPO = 'N'\n"
      "   AND CODIGO_EMPRESA <> :CODIGO_EMPRESA\n   AND NOTIFICAR_TITULO_VENCENDO = 1\n";
  for (const TipoJob* t : {&kJobCancelamento, &kJobPontualidade, &kJobInatividade, &kJobInadimplencia,
                           &kJobMaiorAcumulo}) {
    // The kind's copy query is built from the same column names. It touches other companies with
    // the switch on and leaves the record being saved to MainTable.
    valida += "UNION ALL\n" + guarda(t->Letra, t->Chave, t->Hora);
    (this->*(t->Copia))->SQL().SetText(
        std::string("begin\n  UPDATE ZELOR_VEN.PARAMETROS\n     SET ") + t->Hora + " = :" + t->Hora + ",\n         " +
        t->Numero + " = :" + t->Numero + "\n   WHERE CODIGO_EMPRESA <> :CODIGO_EMPRESA\n     AND " + t->Chave +
        " = 1;\nend;");
  }
  Q_ValidaJob->SQL().SetText(valida);
  // There is no number to copy here, since the reminder's number is fixed.
  Q_AtualizaParametrosNotificacao->SQL().SetText(
      "begin\n  UPDATE ZELOR_VEN.PARAMETROS\n     SET HORA_NOTIFICACAO_LEMBRETE_TIT = :HORA_NOTIFICACAO_LEMBRETE_TIT\n"
      "   WHERE CODIGO_EMPRESA <> :CODIGO_EMPRESA\n     AND NOTIFICAR_TITULO_VENCENDO = 1;\nend;");
}

// Other sessions can still read the table but wait to change it. There is no NOWAIT, so a second
// save stands here until the first one ends its transaction.
void TF_ParametrosVenda::TravaFilaJobs() {
  ConsultaSessao c;
  Bloco(c, "LOCK TABLE ZELOR_VEN.PARAMETROS IN EXCLUSIVE MODE").ExecSQL();
}

namespace {

// Closed first so that the new company and letter take effect; rows already fetched would
// otherwise be kept.
void AbreValidaJob(TFDQuery& q, double empresa, char letra) {
  q.Close();
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
  q.ParamByName("TIPO").SetAsString(std::string(1, letra));
  q.Open();
}

}  // namespace

// The order is lock, check the input, copy the hour to the others, drop the old job, create the
// new one. Both refusals come before anything is written to the database.
void TF_ParametrosVenda::JobLembreteVencimento() {
  TravaFilaJobs();
  TFDQuery& t = *MainTable;
  TField& chave = t.FieldByName("NOTIFICAR_TITULO_VENCENDO");
  TField& hora = t.FieldByName("HORA_NOTIFICACAO_LEMBRETE_TIT");
  // A null switch counts as off.
  const bool ligado = !chave.IsNull() && chave.AsFloat() == 1;
  const bool inserindo = t.State() == dsInsert;
  const double empresa = t.FieldByName("CODIGO_EMPRESA").AsFloat();
  if (ligado) {
    const double doTexto = ConverteHorasEmNumero(t.FieldByName("DESC_HORA_NOTIF_LEMBRETE_TIT").AsString());
    // The typed text wins over the stored number. Null is tested separately so that an hour never
    // filled in is also replaced.
    if (hora.IsNull() || hora.AsFloat() != doTexto) hora.SetAsFloat(doTexto);
    const TField& texto = t.FieldByName("ID_AUTO_TEXTO");
    if (texto.IsNull() || texto.AsFloat() == 0) {
      MessageDlg("É Necessário Informar o Auto Texto! Verifique a Aba Lembrete Vencimento.", mtWarning, Buttons({mbOK}));
      Abort();
    }
    if (hora.IsNull() || hora.AsFloat() == 0) {
      MessageDlg("É necessário informar o horário da notificação! Verifique a Aba Lembrete Vencimento.", mtWarning,
                 Buttons({mbOK}));
      Abort();
    }
  }
  const Variant antes = hora.OldValue();
  // Going from null to an hour, or back, counts as a change. An insert has no earlier value to
  // compare, so it is not one.
  const bool mudou = !inserindo && (antes.IsNull() != hora.IsNull() || (!antes.IsNull() && antes.AsFloat() != hora.AsFloat()));
  bool existe = JobNaFila(kJobLembrete);
  if (existe && ligado && (inserindo || mudou)) {
    Q_AtualizaParametrosNotificacao->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    Q_AtualizaParametrosNotificacao->ParamByName("HORA_NOTIFICACAO_LEMBRETE_TIT").SetAsFloat(hora.AsFloat());
    Q_AtualizaParametrosNotificacao->ExecSQL();
  }
  const std::string numero = std::to_string(kJobLembrete);
  // A job is not re-timed in place. Going from 06:00 to 07:00 drops 200001 and clears existe, and
  // the next block creates 200001 again with the new hour.
  if (existe && ligado && mudou) {
    ConsultaSessao c;
    Bloco(c, std::string("begin ") + kRemoveNotificacao + "(" + numero + "); end;").ExecSQL();
    existe = false;
  }
  // This also restores a job missing from the queue when the hour has not changed.
  if (!existe && ligado) {
    CriaJob(kCriaNotificacao, numero, hora.AsFloat(),
            " begin      ZELOR.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        end;             ");
    return;
  }
  // The job is dropped once no other company has the reminder on; otherwise it stays for them.
  if (existe && !ligado) {
    AbreValidaJob(*Q_ValidaJob, empresa, 'N');
    if (Q_ValidaJob->IsEmpty()) {
      ConsultaSessao c;
      Bloco(c, std::string("begin ") + kRemoveNotificacao + "(" + numero + "); end;").ExecSQL();
    }
  }
}

// Questions and refusals come first, and the queue is changed after them. Q_ValidaJob, opened
// midway, serves twice: for the hour the others use and, when the switch is off, to tell whether
// any of them still needs the job.
void TF_ParametrosVenda::JobCompartilhado(const TipoJob& Tipo) {
  TravaFilaJobs();
  TFDQuery& t = *MainTable;
  TField& hora = t.FieldByName(Tipo.Hora);
  TField& numero = t.FieldByName(Tipo.Numero);
  const TField& chave = t.FieldByName(Tipo.Chave);
  const bool ligado = !chave.IsNull() && chave.AsFloat() == 1;
  const bool inserindo = t.State() == dsInsert;
  const double empresa = t.FieldByName("CODIGO_EMPRESA").AsFloat();
  // The hour as typed, then its refusal.
  if (ligado) {
    const double doTexto = ConverteHorasEmNumero(t.FieldByName(Tipo.TextoHora).AsString());
    // Compared after rounding, so conversion noise does not rewrite the field.
    if (Arredonda4(doTexto) != Arredonda4(hora.AsFloat())) hora.SetAsFloat(doTexto);
    // Kind 'P' also refuses 0, which is midnight; the other kinds that have a message refuse just
    // a null hour.
    if (Tipo.SemHora && (hora.IsNull() || (Tipo.Letra == 'P' && hora.AsFloat() == 0))) {
      MessageDlg(Tipo.SemHora, mtWarning, Buttons({mbOK}));
      Abort();
    }
  }
  std::string rotina;
  if (Tipo.Letra == 'D' && ligado) {
    // The text in the detail form's edit is preferred when that control exists; otherwise the
    // record's field is used.
    auto* edit = F_ParametrosVendaDetalhe
                     ? dynamic_cast<TControl*>(F_ParametrosVendaDetalhe->FindComponent("edtRotinaInadimplencia"))
                     : nullptr;
    rotina = Trim(edit ? edit->Text() : t.FieldByName("ROTINA_BLOQUEIO_INADIMPLENCIA").AsString());
    // The name is later joined to the job's body, where it cannot be a parameter, so it is checked
    // before any job is touched.
    if (!RotinaValida(rotina)) {
      MessageDlg("A Rotina de Bloqueio por Inadimplência \"" + rotina +
                     "\" não é válida! Informe o nome de uma rotina do banco de dados (ESQUEMA.PACOTE.ROTINA).",
                 mtError, Buttons({mbOK}));
      if (auto* w = dynamic_cast<TWinControl*>(edit); w && w->CanFocus()) w->SetFocus();
      Abort();
    }
  }
  // Another hour in use by other companies: asked.
  const Variant lido = hora.OldValue();
  // Zero stands for no earlier hour, as on an insert.
  double anterior = !inserindo && !lido.IsNull() ? lido.AsFloat() : 0;
  AbreValidaJob(*Q_ValidaJob, empresa, Tipo.Letra);
  if (!Q_ValidaJob->IsEmpty() && Q_ValidaJob->FieldByName("HORARIO_JOB").AsFloat() != hora.AsFloat() && ligado) {
    if (MessageDlg("Atenção! Já existe um outro JOB cadastrado no horário: " +
                       Q_ValidaJob->FieldByName("DESC_HR_EXECUCAO_CANCEL_PED").AsString() + Tipo.FimPergunta,
                   mtConfirmation, Buttons({mbYes, mbNo})) != mrYes)
      Abort();
    // Forces the change test below. With this company unchanged at 06:00 and the others at 05:00,
    // a yes makes it compare 0.25 with 0, so the others receive 0.25 and the job is replaced.
    anterior = 0;
  }
  const bool mudou = !inserindo && Arredonda4(hora.AsFloat()) != Arredonda4(anterior);
  // The job of the kind, found through any company's number.
  double emMaos = 0;
  {
    ConsultaSessao c;
    // Searching the numbers of all companies lets one that has just switched the kind on find the
    // job the others already share. Zero then means there is none, since new numbers start at 1.
    TFDQuery& q = Bloco(c, std::string("SELECT J.JOB FROM DBA_JOBS J WHERE J.JOB IN (SELECT P.") + Tipo.Numero +
                               " FROM ZELOR_VEN.PARAMETROS P WHERE P." + Tipo.Numero + " IS NOT NULL)");
    q.Open();
    if (!q.IsEmpty()) emMaos = q.FieldByName("JOB").AsFloat();
  }
  bool existe = emMaos != 0;
  // The others take the hour and the number in hand, before a re-timing drops it.
  if (existe && ligado && (inserindo || mudou)) {
    // Tipo.Copia is a pointer to member, so it picks the kind's own query on this form.
    TFDQuery& copia = *(this->*(Tipo.Copia));
    copia.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    copia.ParamByName(Tipo.Hora).SetAsFloat(hora.AsFloat());
    copia.ParamByName(Tipo.Numero).SetAsFloat(emMaos);
    copia.ExecSQL();
  }
  // A re-timing: the old job goes.
  if (!inserindo && mudou && emMaos != 0 && ligado) {
    RemoveJob(kRemoveNotificacao, emMaos);
    numero.Clear();
    existe = false;
  }
  // The number this record keeps; the job made when absent.
  const double novo = NovoNumeroJob();
  if (ligado) numero.SetAsFloat(existe ? emMaos : novo);
  if (numero.AsFloat() != 0 && ligado) {
    if (!existe) {
      const std::string codigo = t.FieldByName("CODIGO_EMPRESA").AsString();
      std::string corpo;
      // Kind 'P' runs without setting a company; the others set the one being saved. The default
      // branch serves 'M'.
      switch (Tipo.Letra) {
        case 'P':
          corpo = " begin      ZELOR_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;             ";
          break;
        case 'T':
          corpo = CorpoEmpresa(codigo, "    zelor_fin.pkg_historico_pontual_cliente.gerar_pontualidade_cliente; ");
          break;
        case 'I':
          corpo = CorpoEmpresa(codigo, "    zelor_fin.pkg_cliente.bloqueio_inatividade; ");
          break;
        case 'D':
          corpo = CorpoEmpresa(codigo, rotina + ";");
          break;
        default:
          corpo = CorpoEmpresa(
              codigo, "    ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE(0, SYSDATE-1, SYSDATE-1); ");
      }
      CriaJob(kCriaNotificacao, novo, hora.AsFloat(), corpo);
      numero.SetAsFloat(novo);
    }
    return;
  }
  // Off: the last company using the kind removes its job.
  if (!ligado && numero.AsFloat() != 0 && Q_ValidaJob->IsEmpty()) RemoveJob(kRemoveNotificacao, numero.AsFloat());
  // Cleared even when other companies keep the job, so this record no longer points to it.
  if (!ligado) numero.Clear();
}

// The hour is checked only when the switch is on, but the update runs either way, because dropping
// the job of a company that switched off happens there.
void TF_ParametrosVenda::JobMaiorExposicao() {
  TravaFilaJobs();
  TFDQuery& t = *MainTable;
  TField& hora = t.FieldByName("HR_EXECUCAO_MAIOR_EXPOSICAO");
  const TField& chave = t.FieldByName("PROCESSA_MAIOR_EXPOSICAO");
  if (!chave.IsNull() && chave.AsFloat() == 1) {
    const double doTexto = ConverteHorasEmNumero(t.FieldByName("DESC_HR_EXECUCAO_MEC").AsString());
    if (Arredonda4(doTexto) != Arredonda4(hora.AsFloat())) hora.SetAsFloat(doTexto);
    // A stored 0 passes as midnight; just null is refused.
    if (hora.IsNull()) {
      MessageDlg("É necessário informar o horário para o JOB de Maior Exposição Cliente! Verifique na aba \"Maior "
                 "Acúmulo (CISP) / Maior Exposição Cliente\".",
                 mtWarning, Buttons({mbOK}));
      Abort();
    }
  }
  AtualizaJobMaiorExposicao();
}

// There is no comparison with the earlier hour: the job is dropped and created again on each call.
// No lock is taken here; JobMaiorExposicao takes it before calling.
void TF_ParametrosVenda::AtualizaJobMaiorExposicao() {
  const std::string pacote = "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.";
  TFDQuery& t = *MainTable;
  TField& numero = t.FieldByName("NUMERO_JOB_MAIOR_EXPOSICAO");
  TField& proxima = t.FieldByName("DESC_PROXIMA_EXEC_MEC");
  // The queue is asked first, so a number whose job is already gone is not passed to the drop
  // routine.
  if (!numero.IsNull() && JobNaFila(numero.AsFloat())) RemoveJob(pacote + "DROP_JOB_MAIOR_EXPOSICAO", numero.AsFloat());
  // Switched off, the routine must not keep running daily: no new job.
  const TField& chave = t.FieldByName("PROCESSA_MAIOR_EXPOSICAO");
  if (chave.IsNull() || chave.AsFloat() != 1) {
    numero.Clear();
    proxima.Clear();
    return;
  }
  // A record that has a number keeps it through the drop, and a new one is drawn only when the
  // field is null.
  const double job = numero.IsNull() ? NovoNumeroJob() : numero.AsFloat();
  const double hora = t.FieldByName("HR_EXECUCAO_MAIOR_EXPOSICAO").AsFloat();
  // The names :p_cliente and :p_data_base are part of the job's text, passed whole as p_what; they
  // are not parameters of the creating statement.
  CriaJob(pacote + "CRIAR_JOB_MAIOR_EXPOSICAO", job, hora,
          " begin        zelor_fin.pkg_cliente_acumulo_debito.calcula_maior_exposicao(p_cliente => :p_cliente, "
          "p_data_base => :p_data_base);    COMMIT;  end;      ");
  numero.SetAsFloat(job);
  // In this format nn is minutes, as mm is the month. An hour of 0.25 shows tomorrow's date with
  // 06:00:00.
  proxima.SetAsString(FormatDateTime("dd/mm/yyyy hh:nn:ss", PrimeiraExecucao(hora)));
}
