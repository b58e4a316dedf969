#pragma once
// The library's utility routines that are not database lookups: switches over
// the controls of a screen, text and tax-number formatting, marked SQL
// fragments, folders, files and programs of the workstation, PDF merging, the
// state-registration check and the short-text scrambler.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Variant.h"

class TControl;
class TWinControl;
class TQuery;
class TDataSet;
class TStrings;
class TDBGrid;

// The rights hook of the print forms. Every request is granted: the host's menu
// security knows its own screens, not the library's print forms.
bool TemPermissao(const std::string& Acao, const std::string& Tela);

std::string MesPorExtenso(uint8_t Mes);

// Left to right, case-sensitive, without rescanning what was inserted.
std::string SubstituiTexto(std::string_view Texto, std::string_view Antigo, std::string_view Novo);
// The same on each line of the query's SQL, written back in place.
void SubstituiTextoSQL(TQuery& Query, std::string_view Antigo, std::string_view Novo);
// The lines trimmed, each followed by one blank, the whole trimmed at the end.
std::string JuntaLinhas(std::string_view Texto);
std::string RemoveCaracteresInvalidos(std::string_view Texto);
std::string NomeArquivoValido(std::string_view Texto);
// A file name kept in the database, made safe to write under a folder of
// ours: its last part only, trimmed, through NomeArquivoValido; "" when
// nothing usable is left (empty, "." or "..").
std::string NomeArquivoGuardado(std::string_view Nome);

// Company (14 digits, "00.000.000/0000-00") and person (11 digits,
// "000.000.000-00") numbers. A text without digits raises EConvertError.
void AjustaCNPJ(std::string& Texto);
std::string FormataCNPJ(std::string& Texto);
std::string FormataCNPJ(const std::string& Texto);
std::string FormataCPF(std::string& Texto);
std::string FormataCPF(const std::string& Texto);

// The second or third value by the condition taken as a boolean.
Variant Iif(const Variant& Condicao, const Variant& Verdadeiro, const Variant& Falso);

bool ParteEmailValida(std::string_view Texto);
// True for a blank text.
bool ValidaEmail(std::string_view Texto);

// The remote client's machine name when the session has one, else this
// computer's; upper case.
std::string NomeMaquinaCliente();

// Special-folder identifiers, numbered as the platform numbers them.
enum : int {
  CSIDL_DESKTOPDIRECTORY = 0x0010,
  CSIDL_PERSONAL = 0x0005,
  CSIDL_APPDATA = 0x001a,
  CSIDL_LOCAL_APPDATA = 0x001c,
  CSIDL_COMMON_APPDATA = 0x0023,
  CSIDL_SYSTEM = 0x0025,
};
std::string PastaSistema();
// The user's private temporary folder, with its trailing separator.
std::string PastaTemporaria();
// An empty text for a folder the system cannot give.
std::string PastaEspecial(int Pasta);
std::string PastaDadosComuns();
// Empty: there is no COM registration program on this system.
std::string CaminhoRegsvr32();

// Loads and unloads at once. A library is loaded only by its absolute path;
// the names of the PDF server are always there (it is built in).
bool DLLDisponivel(const std::string& Arquivo);
// False when the file does not exist; otherwise hands it to the configured
// viewer (ZELOR_OPEN_COMMAND, default xdg-open) or print command
// (ZELOR_PRINT_COMMAND, default lp) without waiting for it. With the folder
// ZELOR_FILES_OUT set, the file is copied there instead (never over another)
// and the copy's path printed.
bool AbreArquivo(const std::string& Arquivo);
bool ImprimeArquivo(const std::string& Arquivo);

// Only while the data set is editing or inserting: the picture file into the
// named large-object field as JPEG data (a ".bmp" file is converted).
void CarregaImagemBlob(TDataSet& Query, const std::string& Campo, const std::string& Arquivo);

// Privilege elevation does not exist here: always false (start failed).
bool ExecutaComoAdministrador(const std::string& Programa, const std::string& Parametros);
void RegistraDLL(const std::string& Arquivo, bool Registra, bool MostraMensagem);
// The PDF server is built in: nothing to copy or register.
void InstalaPDFSplitMerge(bool MostraMensagem);
// Merges the files in list order into PastaTemporaria() + NomeArquivo and
// returns that path; errors propagate.
std::string JuntaPDFs(const std::vector<std::string>& Arquivos, const std::string& NomeArquivo);
std::string JuntaPDFs(const TStrings& Arquivos, const std::string& NomeArquivo);

// 0 for "ISENTO"; otherwise the answer of the state-registration library (1 =
// invalid), loaded from the absolute path in ZELOR_STATE_REGISTRATION_LIBRARY.
int ValidaInscricaoEstadual(const std::string& Inscricao, const std::string& UF);

// Modes "E" (scramble) and "D" (unscramble); any other mode gives "". The
// fixed key is a setting (ZELOR_SCRAMBLE_KEY, or ZELOR_SCRAMBLE_KEY_FILE
// readable only by its owner). Obfuscation of short texts, not protection.
std::string CodificaTexto(const std::string& Modo, std::string_view Texto, const std::string& Chave);

// The line breaks removed, the text split at each character of `Separador`.
std::vector<std::string> SeparaTexto(std::string_view Texto, std::string_view Separador);

// Moves the grid's data set to the first row whose value in the selected
// column begins with the typed character, ignoring case; errors are swallowed.
void LocalizaNaGrid(TDBGrid* Grid, char16_t Tecla);

void HabilitaControles(TWinControl* Container, bool Habilita);
// F3 in the edit clicks the search button beside it: while the button is
// enabled, or always with `Sempre`.
void TeclaF3(TWinControl* Campo, TControl* Botao, bool Sempre = false);
// Puts the focus in the control when it can take it; false when it cannot
// (hidden, disabled), the focus then stays where it was.
bool Foca(TWinControl* Controle);
// The whole file as bytes; EFOpenError naming it when it cannot be opened or read.
std::vector<uint8_t> LeArquivo(const std::string& Caminho);
void HabilitaEdicaoControles(TWinControl* Container, int Modo);
void HabilitaEdicaoControle(TControl* Controle, int Modo);
void HabilitaEdicao(TControl* Controle, uint8_t Modo);

// Activates or deactivates every marked fragment of each name in the query's SQL.
void AlternaTrechoSQL(TQuery& Query, const std::vector<std::string>& Nomes, bool Ativa);
