/*
 * General helpers for the screens: folders and external programs, text and document numbers,
 * switchable SQL fragments, enabling of controls, and pictures for database fields. The functions
 * keep no state between calls; settings are read from environment variables each time they are
 * needed. Failures are reported in different ways: opening, printing and focusing answer false,
 * while formatting, key reading and picture loading throw. The text functions take UTF-8 and
 * decode it where single characters matter.
 */
#include "framework/U_Library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

#include <cerrno>
#include <csetjmp>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>

#include "framework/Rotinas.h"
#include "platform/components/PDFSplitMerge.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Editors.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

// An unset variable and an empty one give the same result, so callers only test for empty text.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// stat follows symbolic links, so a link to a regular file counts as one, while folders and
// devices do not.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A command setting is a program and its fixed arguments separated by blanks;
// it is never given to a command interpreter.
std::vector<std::string> SplitCommand(const std::string& command) {
  // Runs of blanks separate words and produce no empty ones: "lp  -d fila" gives "lp", "-d" and
  // "fila". Quotes have no special meaning, so an argument in a setting cannot contain a blank.
  std::vector<std::string> argv;
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) argv.push_back(std::move(word));
      // A moved-from string has no defined content, so it is emptied before the next word is
      // collected.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) argv.push_back(std::move(word));
  return argv;
}

std::string FindProgram(const std::string& name) {
  // A name with a slash is taken as a path and is not searched for; only the right to execute it
  // is checked.
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
  std::string path = Env("PATH");
  if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // Empty and relative entries of PATH are skipped, so the result does not depend on the current
    // folder.
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + name;
      // Folders usually carry the execute permission too, hence the second test for a regular
      // file.
      if (::access(candidate.c_str(), X_OK) == 0 && IsRegularFile(candidate)) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

// Starts the program without waiting for it. The intermediate child exits at
// once, so the program is never left as a zombie of the host; everything the
// children need is prepared before forking.
void StartDetached(const char* setting, const char* default_command, const std::string& file) {
  std::string command = Env(setting);
  // The setting replaces the whole default command, its arguments included; the file is added as
  // the last argument in either case.
  if (command.empty()) command = default_command;
  std::vector<std::string> args = SplitCommand(command);
  if (args.empty()) throw Exception(std::string("Comando inválido em ") + setting + ".");
  const std::string program = FindProgram(args[0]);
  if (program.empty())
    throw Exception("Programa \"" + args[0] + "\" não encontrado (configuração " + setting + ").");
  // A path that starts with "-" would read as an option.
  args.push_back(!file.empty() && file[0] == '-' ? "./" + file : file);

  // These pointers lead into the strings of args, which must not change from here until execve.
  // The null entry marks the end of the list, as execve requires.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  char** envp = environ;
  const char* prog = program.c_str();

  pid_t child = ::fork();
  if (child < 0) throw Exception(std::string("Não foi possível iniciar ") + args[0] + ": " + std::strerror(errno));
  if (child == 0) {
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      // The program gets none of the host's files, connections or sockets.
      ::close_range(3, ~0U, 0);
      ::execve(prog, argv.data(), envp);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  // Only the intermediate child is waited for. Its status 1 means the second fork failed; a
  // program that fails in execve ends with 127 in the grandchild and is not noticed here.
  int status = 0;
  // A signal can interrupt the wait; without the retry the status would be tested before the child
  // had delivered it.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw Exception(std::string("Não foi possível iniciar ") + args[0] + ".");
}

}  // namespace

// ---------------------------------------------------------------------------
// Folders

std::string PastaSistema() { return "/usr/bin"; }

std::string PastaTemporaria() { return rtl::UserTempFolder(); }

std::string PastaEspecial(int Pasta) {
  std::string home = Env("HOME");
  if (home.empty()) {
    // HOME comes first; the account database is asked only when it is empty. The text is copied
    // into the string because the record belongs to the C library and may be overwritten by a
    // later lookup.
    if (const passwd* pw = ::getpwuid(::geteuid())) home = pw->pw_dir ? pw->pw_dir : "";
  }
  // An absolute path in the XDG variable wins and a relative one is ignored. With HOME=/home/u and
  // no XDG_CONFIG_HOME, CSIDL_APPDATA gives /home/u/.config. Without a home folder the result is
  // empty, which callers must expect.
  auto under_home = [&](const char* xdg, const char* rest) -> std::string {
    std::string v = Env(xdg);
    if (!v.empty() && v[0] == '/') return v;
    return home.empty() ? std::string() : home + rest;
  };
  switch (Pasta) {
    case CSIDL_PERSONAL: return home;
    case CSIDL_DESKTOPDIRECTORY: return home.empty() ? std::string() : home + "/Desktop";
    case CSIDL_APPDATA: return under_home("XDG_CONFIG_HOME", "/.config");
    case CSIDL_LOCAL_APPDATA: return under_home("XDG_DATA_HOME", "/.local/share");
    case CSIDL_COMMON_APPDATA: return "/var/lib";
    case CSIDL_SYSTEM: return PastaSistema();
    default: return {};
  }
}

std::string PastaDadosComuns() { return PastaEspecial(CSIDL_COMMON_APPDATA); }

std::string CaminhoRegsvr32() {
  // The current folder is left alone: later relative file names depend on it.
  const std::string path = PastaSistema() + "/regsvr32.exe";
  return IsRegularFile(path) ? path : std::string();
}

// ---------------------------------------------------------------------------
// Libraries, programs and files

bool DLLDisponivel(const std::string& Arquivo) {
  // The PDF split-and-merge server is part of this library.
  const size_t slash = Arquivo.find_last_of("/\\");
  // Both kinds of slash end the folder part, so "C:\x\pdfkit.dll" is recognized by its name alone
  // and answered without looking at the disk.
  const std::string_view name = std::string_view(Arquivo).substr(slash == std::string::npos ? 0 : slash + 1);
  if (SameText(name, "PDFSplitMerge.DLL") || SameText(name, "pdfkit.dll")) return true;
  if (Arquivo.empty() || Arquivo[0] != '/') return false;  // never searched for
  // Loading runs the library's own initialization code. With RTLD_LAZY, functions that cannot be
  // resolved yet do not make the test fail.
  void* handle = ::dlopen(Arquivo.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) return false;
  ::dlclose(handle);
  return true;
}

namespace {

// With ZELOR_FILES_OUT set (a host without a screen or printer), a file to
// open or print is copied into that folder instead, never over a file that
// is there ("name.pdf", "name-2.pdf", ...), and the copy is named on the
// standard output.
bool EntregaNaPasta(const std::string& Arquivo, const char* Acao) {
  const std::string pasta = Env("ZELOR_FILES_OUT");
  if (pasta.empty()) return false;
  namespace fs = std::filesystem;
  // An existing folder is accepted. Errors here and in the copy leave as exceptions, which
  // AbreArquivo and ImprimeArquivo turn into false.
  fs::create_directories(pasta);
  const fs::path origem(Arquivo);
  fs::path destino = fs::path(pasta) / origem.filename();
  for (int n = 2; fs::exists(destino); ++n)
    destino = fs::path(pasta) / (origem.stem().string() + "-" + std::to_string(n) + origem.extension().string());
  // With no copy option set, an existing target is an error, so a file created since the loop's
  // test is still not overwritten.
  fs::copy_file(origem, destino, fs::copy_options::none);
  std::printf("file %s: %s\n", Acao, destino.string().c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace

// True for an existing file, whether or not a program could take it: the
// shell's answer to an open or print request is not waited for.
bool AbreArquivo(const std::string& Arquivo) {
  if (!IsRegularFile(Arquivo)) return false;
  try {
    // Delivery to the folder replaces the viewer completely: when the copy fails the answer is
    // false, and no program is tried in its place.
    if (EntregaNaPasta(Arquivo, "opened")) return true;
  } catch (const std::exception&) {
    return false;
  }
  // A viewer that cannot start is not a file opened.
  try {
    StartDetached("ZELOR_OPEN_COMMAND", "xdg-open", Arquivo);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool ImprimeArquivo(const std::string& Arquivo) {
  if (!IsRegularFile(Arquivo)) return false;
  try {
    if (EntregaNaPasta(Arquivo, "printed")) return true;
  } catch (const std::exception&) {
    return false;
  }
  // A viewer that cannot start is not a file opened.
  try {
    // True means that the print command was started; whether it printed the file is not known
    // here.
    StartDetached("ZELOR_PRINT_COMMAND", "lp", Arquivo);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool ExecutaComoAdministrador(const std::string& Programa, const std::string& Parametros) {
  (void)Programa;
  (void)Parametros;
  // Nothing is run, and callers rely on false meaning exactly that: RegistraDLL reports a failed
  // registration because of it.
  return false;
}

void InstalaPDFSplitMerge(bool MostraMensagem) { (void)MostraMensagem; }

std::string JuntaPDFs(const std::vector<std::string>& Arquivos, const std::string& NomeArquivo) {
  std::string entradas;
  for (size_t i = 0; i < Arquivos.size(); ++i) {
    // MergePdfFiles receives the paths as one text in the order of the list, for example
    // "a.pdf|b.pdf", so a path must not contain the separator itself.
    if (i > 0) entradas += '|';
    entradas += Arquivos[i];
  }
  // No separator is added here, so the temporary folder's text has to end with one.
  const std::string destino = PastaTemporaria() + NomeArquivo;
  components::MergePdfFiles(entradas, destino);
  return destino;
}

std::string JuntaPDFs(const TStrings& Arquivos, const std::string& NomeArquivo) {
  std::vector<std::string> lista;
  for (int i = 0; i < Arquivos.Count(); ++i) lista.push_back(Arquivos[i]);
  return JuntaPDFs(lista, NomeArquivo);
}

// ---------------------------------------------------------------------------
// State registration

int ValidaInscricaoEstadual(const std::string& Inscricao, const std::string& UF) {
  // An exempt registration is answered with 0 without needing the library. For the others only the
  // dots are removed, "12.345.678" becoming "12345678", and the library's own result is returned
  // unchanged.
  if (Inscricao == "ISENTO") return 0;
  std::string numero;
  for (char c : Inscricao)
    if (c != '.') numero += c;

  static const char kNaoCarregada[] = "DllInscE32.Dll Checagem Inscrição Estadual não carregada";
  // Loaded only from the absolute path of the setting, never by a search.
  const std::string path = Env("ZELOR_STATE_REGISTRATION_LIBRARY");
  if (path.empty() || path[0] != '/') throw Exception(kNaoCarregada);
  // RTLD_NOW resolves every function at once, so an incomplete library is refused here rather than
  // failing in the middle of the call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw Exception(kNaoCarregada);
  using Entry = int (*)(const char*, const char*);
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, "ConsisteInscricaoEstadual"));
  if (!entry) {
    ::dlclose(handle);
    throw Exception("DllInscE32.Dll: função ConsisteInscricaoEstadual não encontrada");
  }
  // The library gets both texts in code page 1252. The named strings keep the converted bytes
  // alive for the pointers passed below.
  const std::string numero8 = rtl::Utf8ToCp1252(numero);
  const std::string uf8 = rtl::Utf8ToCp1252(UF);
  int result = 0;
  try {
    result = entry(numero8.c_str(), uf8.c_str());
  } catch (...) {
    ::dlclose(handle);
    throw;
  }
  ::dlclose(handle);
  return result;
}

// ---------------------------------------------------------------------------
// Rights, months and texts

bool TemPermissao(const std::string& Acao, const std::string& Tela) {
  (void)Acao;
  (void)Tela;
  return true;
}

std::string MesPorExtenso(uint8_t Mes) { return NomeMes(Mes); }

std::string SubstituiTexto(std::string_view Texto, std::string_view Antigo, std::string_view Novo) {
  return StringReplace(Texto, Antigo, Novo, rfReplaceAll);
}

std::string JuntaLinhas(std::string_view Texto) {
  TStringList linhas;
  linhas.SetText(Texto);
  std::string out;
  // Each line is trimmed and followed by one space, so "a" and "  b" become "a b". An empty line
  // between them still adds its space and leaves two.
  for (int i = 0; i < linhas.Count(); ++i) out += Trim(linhas[i]) + " ";
  return Trim(out);
}

std::string RemoveCaracteresInvalidos(std::string_view Texto) {
  std::string out;
  for (size_t i = 0; i < Texto.size();) {
    const size_t start = i;
    const char32_t c = rtl::NextChar(Texto, i);
    // 0xC7 and 0xE7 are the code points of the capital and small c with cedilla. They take two
    // bytes in UTF-8, so the text is decoded by character, and kept characters are copied with
    // their original bytes. DivideLeituraCheque cuts by position after this cleaning, so a change
    // to the list moves the fields of a cheque.
    if (c == '!' || c == ':' || c == '<' || c == '>' || c == '?' || c == 0xC7 || c == 0xE7) continue;
    out.append(Texto.substr(start, i - start));
  }
  return out;
}

std::string NomeArquivoValido(std::string_view Texto) {
  std::string out(Texto);
  // strchr also finds the zero that ends its list, so a zero byte in the text needs the extra test
  // to stay as it is. Replacing single bytes cannot damage UTF-8, because bytes of longer
  // characters are never ASCII: "a/b:c" becomes "a-b-c".
  for (char& c : out)
    if (std::strchr("\"*/:<>?\\|", c) && c != '\0') c = '-';
  return out;
}

std::string NomeArquivoGuardado(std::string_view Nome) {
  // The folder is cut off before the invalid characters are replaced; the other way round its
  // slashes would become "-" and the folder would stay in the name. "C:\tmp\nota?.pdf" gives
  // "nota-.pdf".
  if (const size_t barra = Nome.find_last_of("/\\"); barra != std::string_view::npos) Nome.remove_prefix(barra + 1);
  const std::string nome = NomeArquivoValido(Trim(Nome));
  // Names that would mean a folder come back empty, so an empty result tells the caller that there
  // is no usable name.
  return nome.empty() || nome == "." || nome == ".." ? std::string() : nome;
}

namespace {

// The digits read as a number, written with leading zeros to `width` digits;
// digits beyond the width are dropped from the end.
std::string DigitosDocumento(std::string_view texto, size_t width) {
  std::string d = SomenteNumeros(texto);
  if (d.empty()) throw EConvertError("'' is not a valid integer value");
  const size_t first = d.find_first_not_of('0');
  // Zeros in front are dropped before the width is applied: with width 11, "012.345" becomes
  // "12345" and then "00000012345". Only zeros gives an empty text here and eleven zeros after the
  // filling.
  d = first == std::string::npos ? std::string() : d.substr(first);
  if (d.size() < width) d.insert(0, width - d.size(), '0');
  return d.substr(0, width);
}

std::string MontaCNPJ(std::string_view texto) {
  const std::string d = DigitosDocumento(texto, 14);
  // DigitosDocumento returns exactly 14 digits, so each cut is in range: "12345678000190" becomes
  // "12.345.678/0001-90". The check digits are not verified.
  return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

std::string MontaCPF(std::string_view texto) {
  const std::string d = DigitosDocumento(texto, 11);
  return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

}  // namespace

void AjustaCNPJ(std::string& Texto) { Texto = MontaCNPJ(Texto); }

// A variable passed here is changed as well as returned. Constants and temporaries choose the
// const overload below, which leaves its argument alone; FormataCPF has the same pair.
std::string FormataCNPJ(std::string& Texto) {
  Texto = MontaCNPJ(Texto);
  return Texto;
}

std::string FormataCNPJ(const std::string& Texto) { return MontaCNPJ(Texto); }

std::string FormataCPF(std::string& Texto) {
  Texto = MontaCPF(Texto);
  return Texto;
}

std::string FormataCPF(const std::string& Texto) { return MontaCPF(Texto); }

// Empty text passes, so ValidaEmail tests the lengths itself. "@" is not in the list, which is why
// an address with a second one fails in its domain part.
bool ParteEmailValida(std::string_view Texto) {
  for (char c : Texto) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool ValidaEmail(std::string_view Texto) {
  // A blank address counts as valid; a caller that requires one must test for that itself.
  if (Trim(Texto).empty()) return true;
  const size_t at = Texto.find('@');
  if (at == std::string_view::npos) return false;
  const std::string_view local = Texto.substr(0, at);
  const std::string_view dominio = Texto.substr(at + 1);
  const size_t tamanho = static_cast<size_t>(Length(dominio));
  if (local.empty() || tamanho < 5) return false;
  const size_t ponto = dominio.find('.');
  if (ponto == std::string_view::npos) return false;
  // Position of the first dot, in characters from 1.
  const size_t posicao = static_cast<size_t>(Length(dominio.substr(0, ponto))) + 1;
  // At least two characters must follow the first dot. "b.com" has 5 characters with the dot at 2,
  // and 3 is below 5, so it passes; "abcd.e" has 6 with the dot at 5, and 6 is not below 6, so it
  // fails.
  if (posicao + 1 >= tamanho) return false;
  return ParteEmailValida(local) && ParteEmailValida(dominio);
}

std::string NomeMaquinaCliente() { return rtl::ClientMachineName(); }

// ---------------------------------------------------------------------------
// Scrambler

namespace {

std::string ChaveCodificacao() {
  // The key in the environment takes precedence; the key file is opened only when that variable is
  // empty.
  std::string chave = Env("ZELOR_SCRAMBLE_KEY");
  if (chave.empty()) {
    const std::string arquivo = Env("ZELOR_SCRAMBLE_KEY_FILE");
    if (arquivo.empty())
      throw Exception("Chave de codificação não configurada (ZELOR_SCRAMBLE_KEY ou ZELOR_SCRAMBLE_KEY_FILE).");
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(arquivo.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw Exception("Não foi possível ler a chave de codificação em " + arquivo + ".");
    struct stat st {};
    // The checks use the open descriptor, so they concern the same file that is read below even if
    // the path changes meanwhile. The mask 077 covers all rights of group and others: mode 0600
    // passes and 0640 does not.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
      ::close(fd);
      throw Exception("O arquivo da chave de codificação " + arquivo + " deve ser legível somente pelo dono.");
    }
    // The buffer has room for more than a key and its line end, so a file that is too long fails
    // the length test below instead of being cut to fit.
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n < 0) throw Exception("Não foi possível ler a chave de codificação em " + arquivo + ".");
    chave.assign(buf, static_cast<size_t>(n));
    while (!chave.empty() && (chave.back() == '\n' || chave.back() == '\r')) chave.pop_back();
  }
  // The range 0x20 to 0x7E is checked whether the key came from the variable or from the file. The
  // fixed length also means that CodificaTexto never works with an empty key.
  bool imprimivel = chave.size() == 47;
  for (char c : chave) imprimivel = imprimivel && c >= 0x20 && c < 0x7F;
  if (!imprimivel) throw Exception("A chave de codificação deve ter 47 caracteres ASCII imprimíveis.");
  return chave;
}

// 16-bit code units of the text, as the scrambler has always counted them.
std::u16string Utf16(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    char32_t c = rtl::NextChar(s, i);
    // Characters above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
    // 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

int HexPair(std::string_view texto, size_t pos) {
  // The position must lie inside the text. "7F" gives 7 * 16 + 15 = 127; a single digit left at
  // the end is read as a number by itself.
  const std::string_view par = texto.substr(pos, 2);
  int v = 0;
  for (char c : par) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else throw EConvertError("'$" + std::string(par) + "' is not a valid integer value");
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

std::string CodificaTexto(const std::string& Modo, std::string_view Texto, const std::string& Chave) {
  // "E" scrambles and "D" reverses it; any other mode gives empty text without reading the key.
  if (Modo != "E" && Modo != "D") return {};
  // The caller's part comes first and the configured key follows, so text can be read back only
  // with the same two parts.
  const std::string chave = Chave + ChaveCodificacao();
  // Starting on the last index makes the first call of proxima wrap round to index 0. Both
  // directions take one key byte per character, which keeps them in step.
  size_t posicao = chave.size() - 1;  // before the first character
  auto proxima = [&]() {
    posicao = posicao + 1 == chave.size() ? 0 : posicao + 1;
    return static_cast<unsigned char>(chave[posicao]);
  };
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (Modo == "E") {
    std::mt19937 gerador(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    // The starting value varies from call to call, so equal texts usually give different results.
    // It is written as the first two digits because decoding needs it to recover the first
    // character.
    unsigned b = std::uniform_int_distribution<unsigned>(0, 255)(gerador);
    out += kHex[b >> 4];
    out += kHex[b & 15];
    for (char16_t c : Utf16(Texto)) {
      // Each output byte also feeds the next step. With b = 250, the letter A (65) and the key
      // byte 32: 315 % 255 = 60, and 60 ^ 32 = 28, written as 1C and used as the next b.
      b = ((b + c) % 255) ^ proxima();
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
    return out;
  }
  // The starting value takes two digits and a character two more, so anything shorter holds no
  // character.
  if (Texto.size() < 4) return out;
  int b = HexPair(Texto, 0);
  for (size_t i = 2; i < Texto.size(); i += 2) {
    const int c = HexPair(Texto, i);
    const int d = c ^ proxima();
    // Undoes the remainder by 255. For the byte 28 after 250 with key byte 32, d is 60; that is
    // not above 250, so 60 - 250 + 255 = 65 gives the A back.
    out += rtl::EncodeUtf8(static_cast<char32_t>(d > b ? d - b : d - b + 255));
    // The next step needs the scrambled byte, not the decoded one, just as in encoding.
    b = c;
  }
  return out;
}

std::vector<std::string> SeparaTexto(std::string_view Texto, std::string_view Separador) {
  // Line breaks are removed, not treated as separators, so a value broken over two lines is joined
  // again.
  std::string t = SubstituiTexto(Texto, "\r\n", "");
  t = SubstituiTexto(t, "\r", "");
  t = SubstituiTexto(t, "\n", "");
  std::vector<std::string> partes;
  if (t.empty()) return partes;
  std::u32string separadores;
  // Each character of Separador separates by itself. With ";," the text "a;b,,c" gives "a", "b",
  // "" and "c".
  for (size_t i = 0; i < Separador.size();) separadores += rtl::NextChar(Separador, i);
  std::string parte;
  for (size_t i = 0; i < t.size();) {
    const size_t start = i;
    const char32_t c = rtl::NextChar(t, i);
    if (separadores.find(c) != std::u32string::npos) {
      partes.push_back(std::move(parte));
      parte.clear();
    } else {
      parte.append(t, start, i - start);
    }
  }
  // The last part is added even when empty, so "a;" gives "a" and "". Only a text that is empty
  // after the line breaks are removed gives no parts.
  partes.push_back(std::move(parte));
  return partes;
}

// Being a function, this has both values computed before the call, so neither may depend on the
// condition to be valid.
Variant Iif(const Variant& Condicao, const Variant& Verdadeiro, const Variant& Falso) {
  return Condicao.AsBoolean() ? Verdadeiro : Falso;
}

// ---------------------------------------------------------------------------
// COM registration: there is no registration program nor elevation here, so
// a library that asks to be registered is reported as not registered.

void RegistraDLL(const std::string& Arquivo, bool Registra, bool MostraMensagem) {
  try {
    // A relative name, or a library that cannot be loaded, ends the call without a message,
    // whatever MostraMensagem says.
    if (Arquivo.empty() || Arquivo[0] != '/') return;  // loaded by its path only
    void* handle = ::dlopen(Arquivo.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return;
    const bool registravel = ::dlsym(handle, "DllRegisterServer") != nullptr;
    ::dlclose(handle);
    // A registration program that never ran registered nothing: say so
    // rather than report success.
    if (registravel && !ExecutaComoAdministrador("regsvr32", std::string(Registra ? "/s " : "/u ") + Arquivo))
      throw Exception("O registro exige direitos de administrador, que não estão disponíveis aqui.");
    if (MostraMensagem)
      MessageDlg(Format("DLL %s registrada com sucesso!", Arquivo), mtInformation, Buttons({mbOK}));
  } catch (const Exception& e) {
    MessageDlg(Format("Atenção não foi possível registrar a DLL %s", Arquivo) + "\r" + e.Message(), mtError,
               Buttons({mbOK}));
  }
}

// ---------------------------------------------------------------------------
// Marked SQL fragments

void SubstituiTextoSQL(TQuery& Query, std::string_view Antigo, std::string_view Novo) {
  TStringList& sql = Query.SQL();
  // Works line by line, so a text to replace that spans two lines is not found, unlike in
  // AlternaTrechoSQL, which takes the whole SQL as one text.
  for (int i = 0; i < sql.Count(); ++i) sql.SetStrings(i, SubstituiTexto(sql[i], Antigo, Novo));
}

void AlternaTrechoSQL(TQuery& Query, const std::vector<std::string>& Nomes, bool Ativa) {
  std::string texto = Query.SQL().Text();
  for (const std::string& nome : Nomes) {
    const std::string inativo_i = "/*" + nome + "(R)", inativo_f = nome + "(R)*/";
    const std::string ativo_i = "/*" + nome + "(I)*/", ativo_f = "/*" + nome + "(F)*/";
    const std::string& busca_i = Ativa ? inativo_i : ativo_i;
    const std::string& busca_f = Ativa ? inativo_f : ativo_f;
    const std::string& troca_i = Ativa ? ativo_i : inativo_i;
    const std::string& troca_f = Ativa ? ativo_f : inativo_f;
    size_t de = 0;
    for (;;) {
      const size_t inicio = texto.find(busca_i, de);
      if (inicio == std::string::npos) break;
      // The closing marker is looked for after the opening one.
      const size_t fim = texto.find(busca_f, inicio);
      // An opening marker without its closing one ends the search for this name and leaves the
      // rest of the text unchanged.
      if (fim == std::string::npos) break;
      const size_t depois = fim + busca_f.size();
      std::string trecho = texto.substr(inicio, depois - inicio);
      trecho = SubstituiTexto(trecho, busca_i, troca_i);
      trecho = SubstituiTexto(trecho, busca_f, troca_f);
      // Inside a comment the parameter colons are doubled, so that the
      // commented text is not taken for parameters.
      trecho = Ativa ? SubstituiTexto(trecho, "::", ":") : SubstituiTexto(trecho, ":", "::");
      texto = texto.substr(0, inicio) + trecho + texto.substr(depois);
      // The search goes on behind the changed fragment, so several fragments with the same name
      // are all switched.
      de = inicio + trecho.size();
    }
  }
  Query.SQL().SetText(texto);
}

// ---------------------------------------------------------------------------
// Control switches

namespace {

// Compares the exact class name, so a derived class with its own name does not match, unlike in
// the cast test of E below.
bool NomeDeClasse(const TControl* c, std::initializer_list<std::string_view> nomes) {
  const std::string_view nome = c->ClassName();
  for (std::string_view n : nomes)
    if (n == nome) return true;
  return false;
}

template <class... T>
bool E(const TControl* c) {
  // True when the control is of one of the listed classes or of a class derived from one of them.
  return (... || (dynamic_cast<const T*>(c) != nullptr));
}

bool EditorDeTexto(const TControl* c) { return E<TEdit, TDBEdit>(c); }

// The grid pack's grid is told by its class name.
bool LigaDesligaSimples(const TControl* c) {
  return E<TButton, TSpeedButton, TRadioGroup, TCheckBox, TDBCheckBox, TcxRadioGroup, TcxDBRadioGroup,
           TcxDateEdit, TcxDBDateEdit, TDBLookupComboBox, TcxDBCurrencyEdit, TcxDBCheckBox>(c) ||
         NomeDeClasse(c, {"TcxGrid"});
}

// The first matching base class decides; a control of none of these kinds is left as it is.
void SomenteLeitura(TControl* c, bool v) {
  if (auto* e = dynamic_cast<TCustomEdit*>(c))
    e->SetReadOnly(v);
  else if (auto* cb = dynamic_cast<TCustomComboBox*>(c))
    cb->SetReadOnly(v);
  else if (auto* lk = dynamic_cast<TDBLookupControl*>(c))
    lk->SetReadOnly(v);
  else if (auto* cx = dynamic_cast<TcxCustomEdit*>(c))
    cx->SetReadOnly(v);
}

// The grid pack's editors take their background from their style.
void Fundo(TControl* c, TColor cor) {
  if (auto* cx = dynamic_cast<TcxCustomEdit*>(c))
    cx->Style().Color = cor;
  else
    c->SetColor(cor);
}

void TabStop(TControl* c, bool v) {
  if (auto* w = dynamic_cast<TWinControl*>(c)) w->SetTabStop(v);
}

}  // namespace

void TeclaF3(TWinControl* Campo, TControl* Botao, bool Sempre) {
  if (!Campo || !Botao) return;
  // This replaces a handler the field already had. The button is held by its address, so it must
  // exist as long as the field can receive keys.
  Campo->OnKeyDown = [Botao, Sempre](TObject*, uint16_t& Key, TShiftState) {
    if (Key != VK_F3 || !(Sempre || Botao->Enabled())) return;
    // Clearing the key marks it as handled before the click, which may open another window.
    Key = 0;
    Botao->Click();
  };
}

std::vector<uint8_t> LeArquivo(const std::string& Caminho) {
  std::ifstream f(Caminho, std::ios::binary);
  if (!f) throw EFOpenError("Não foi possível abrir o arquivo \"" + Caminho + "\".");
  // The extra parentheses keep the line from being read as the declaration of a function. An empty
  // file gives an empty vector, not an error.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw EFOpenError("Não foi possível ler o arquivo \"" + Caminho + "\".");
  return bytes;
}

bool Foca(TWinControl* Controle) {
  try {
    if (Controle && Controle->CanFocus()) {
      Controle->SetFocus();
      return true;
    }
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (const Exception&) {
    // A control that cannot take the focus leaves it where it is.
  }
  return false;
}

void HabilitaControles(TWinControl* Container, bool Habilita) {
  if (!Container) return;
  for (int i = 0; i < Container->ControlCount(); ++i) {
    TControl* c = Container->Controls(i);
    // The children are switched first, and the container is then tested like any other control, so
    // a radio group with buttons inside is switched as well.
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->ControlCount() > 0) HabilitaControles(w, Habilita);
    // Has to come before the TCustomEdit test, which these two editors would also meet. They
    // become read-only instead of disabled, so their text can still be selected and copied.
    if (EditorDeTexto(c))
      SomenteLeitura(c, !Habilita);
    else if (E<TCustomEdit>(c) || LigaDesligaSimples(c))
      c->SetEnabled(Habilita);
  }
}

void HabilitaEdicaoControles(TWinControl* Container, int Modo) {
  if (!Container) return;
  for (int i = 0; i < Container->ControlCount(); ++i) {
    TControl* c = Container->Controls(i);
    // A container that is entered here is not switched itself. Buttons and boxes are enabled only
    // for Modo 1, while the editors open for any value other than 0: with Modo 2 the fields can be
    // edited and the buttons are disabled.
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->ControlCount() > 1)
      HabilitaEdicaoControles(w, Modo);
    else if (E<TCustomEdit>(c))
      HabilitaEdicaoControle(c, Modo);
    else if (E<TButton, TSpeedButton, TRadioGroup, TCheckBox, TDBCheckBox, TcxRadioGroup>(c))
      c->SetEnabled(Modo == 1);
    else if (E<TcxDBRadioGroup>(c))
      SomenteLeitura(c, Modo == 0);
    else if (E<TcxDateEdit, TcxDBDateEdit, TDBLookupComboBox, TcxDBCalcEdit, TDBComboBox>(c))
      HabilitaEdicaoControle(c, Modo);
  }
}

void HabilitaEdicaoControle(TControl* Controle, int Modo) {
  if (!Controle) return;
  // Exactly these classes; a derived class is left alone.
  if (!NomeDeClasse(Controle, {"TEdit", "TDBEdit", "TMemo", "TDBMemo", "TcxDateEdit", "TcxDBDateEdit",
                               "TDBLookupComboBox", "TDBDateEdit", "TcxDBCalcEdit", "TDBComboBox", "TcxDBMemo"}))
    return;
  // This memo keeps its enabled state and tab stop in both modes; only the read-only flag and the
  // background change.
  const bool memo_cx = NomeDeClasse(Controle, {"TcxDBMemo"});
  if (Modo != 0) {
    if (!memo_cx) {
      Controle->SetEnabled(true);
      TabStop(Controle, true);
    }
    SomenteLeitura(Controle, false);
    Fundo(Controle, clWhite);
  } else {
    // Locking does not disable the control: it becomes read-only and grey. Of the controls whose
    // tab stop is set here, only the two plain memos keep it, so a long text can still be reached
    // and scrolled by keyboard.
    SomenteLeitura(Controle, true);
    if (!memo_cx) TabStop(Controle, NomeDeClasse(Controle, {"TMemo", "TDBMemo"}));
    Fundo(Controle, clMenu);
  }
}

void HabilitaEdicao(TControl* Controle, uint8_t Modo) { HabilitaEdicaoControle(Controle, Modo); }

// ---------------------------------------------------------------------------
// Pictures stored in large-object fields

namespace {

struct ErroJpeg {
  // Must stay the first member: SaidaErroJpeg receives the address of this part and casts it to
  // the whole structure.
  jpeg_error_mgr pub;
  std::jmp_buf salto;
};

// Takes the place of the library's standard handler, which would end the process. It must not
// return, and the jump leads back to ComprimeJpeg.
void SaidaErroJpeg(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErroJpeg*>(cinfo->err)->salto, 1); }

// libjpeg reports errors by a long jump; nothing with a destructor lives here.
bool ComprimeJpeg(const unsigned char* rgb, unsigned width, unsigned height, unsigned char** out,
                  unsigned long* size) {
  jpeg_compress_struct cinfo;
  ErroJpeg erro;
  cinfo.err = jpeg_std_error(&erro.pub);
  erro.pub.error_exit = SaidaErroJpeg;
  // setjmp gives 0 when the point is set and 1 when SaidaErroJpeg jumps back. It has to come
  // before the first library call that can report an error.
  if (setjmp(erro.salto)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // The library allocates the output with malloc and enlarges it as needed; the caller passes a
  // null pointer and size 0 and must free the buffer.
  jpeg_mem_dest(&cinfo, out, size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);  // the platform's default compression quality
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are packed without padding, so row n starts at n * width * 3. The cast is needed only
    // because the library's row type is not const; compression just reads the pixels.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

uint32_t Le32(const std::string& b, size_t at) {
  // The lowest byte comes first. Going through unsigned char keeps bytes from 0x80 up from being
  // extended with sign bits. The caller must make sure that four bytes exist at the position.
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// An uncompressed Windows bitmap (1, 4, 8, 24 or 32 bits) converted to JPEG.
std::vector<uint8_t> BitmapParaJpeg(const std::string& b, const std::string& arquivo) {
  const Exception invalido("O arquivo " + arquivo + " não é um bitmap válido.");
  // 54 bytes are the file header of 14 and the smallest accepted information header of 40, so all
  // the fixed positions read below lie inside the data.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') throw invalido;
  const uint32_t dados = Le32(b, 10);
  const uint32_t cabecalho = Le32(b, 14);
  const int32_t largura = static_cast<int32_t>(Le32(b, 18));
  const int32_t altura_lida = static_cast<int32_t>(Le32(b, 22));
  const uint16_t bits = Le16(b, 28);
  const uint32_t compressao = Le32(b, 30);
  uint32_t cores = Le32(b, 46);
  // 65500 is the largest side libjpeg accepts. The limit also keeps the change of sign of a
  // negative height within range.
  if (cabecalho < 40 || largura <= 0 || altura_lida == 0 || largura > 65500 || altura_lida < -65500 ||
      altura_lida > 65500)
    throw invalido;
  if (!(compressao == 0 || (compressao == 3 && bits == 32)) ||
      !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32))
    throw Exception("O bitmap " + arquivo + " usa um formato não suportado.");
  // A positive height means that the bottom row is stored first, a negative one that the top row
  // is.
  const bool de_baixo = altura_lida > 0;
  const uint32_t w = static_cast<uint32_t>(largura);
  const uint32_t h = static_cast<uint32_t>(de_baixo ? altura_lida : -altura_lida);
  // Stored rows are filled up to a multiple of 4 bytes. With 5 pixels of 24 bits, (120 + 31) / 32
  // = 4, and 4 * 4 = 16 bytes hold 15 bytes of colour.
  const size_t linha = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  // The start of the pixels is tested first; otherwise the subtraction could wrap round and let a
  // short file pass.
  if (dados > b.size() || linha * h > b.size() - dados) throw invalido;
  const size_t paleta = 14 + cabecalho;
  if (bits <= 8) {
    // A count of 0 stands for the full palette, 16 colours at 4 bits. Each colour takes 4 bytes,
    // and the palette must end before the pixels begin.
    if (cores == 0 || cores > (1u << bits)) cores = 1u << bits;
    if (paleta + cores * 4 > dados) throw invalido;
  }
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (uint32_t y = 0; y < h; ++y) {
    // Turns the stored order into top to bottom: for a bottom-first picture of 10 rows, output row
    // 0 comes from stored row 9.
    const size_t origem = dados + linha * (de_baixo ? h - 1 - y : y);
    unsigned char* destino = rgb.data() + static_cast<size_t>(y) * w * 3;
    for (uint32_t x = 0; x < w; ++x) {
      size_t bgr;  // offset of the blue, green, red bytes
      if (bits <= 8) {
        const unsigned byte = static_cast<unsigned char>(b[origem + x * bits / 8]);
        // The leftmost pixel is in the highest bits. At 4 bits, pixel 3 is in byte 12 / 8 = 1 with
        // a shift of 8 - 4 - 4 = 0, the lower half of that byte.
        const unsigned deslocamento = 8 - bits - (x * bits) % 8;
        const unsigned indice = (byte >> deslocamento) & ((1u << bits) - 1);
        // An index beyond the palette would take its colour from other data, so the file is
        // refused.
        if (indice >= cores) throw invalido;
        bgr = paleta + indice * 4;
      } else {
        bgr = origem + static_cast<size_t>(x) * (bits / 8);
      }
      // The bitmap stores blue, green, red and the JPEG input wants red, green, blue. The fourth
      // byte of a palette entry or of a 32-bit pixel is not used.
      destino[x * 3] = static_cast<unsigned char>(b[bgr + 2]);
      destino[x * 3 + 1] = static_cast<unsigned char>(b[bgr + 1]);
      destino[x * 3 + 2] = static_cast<unsigned char>(b[bgr]);
    }
  }
  unsigned char* saida = nullptr;
  unsigned long tamanho = 0;
  const bool ok = ComprimeJpeg(rgb.data(), w, h, &saida, &tamanho);
  std::vector<uint8_t> jpeg;
  if (ok && saida) jpeg.assign(saida, saida + tamanho);
  // The buffer may exist even when compression failed, so it is freed before the result is tested;
  // free accepts a null pointer.
  std::free(saida);
  if (!ok) throw Exception("Não foi possível converter o bitmap " + arquivo + " em JPEG.");
  return jpeg;
}

}  // namespace

void CarregaImagemBlob(TDataSet& Query, const std::string& Campo, const std::string& Arquivo) {
  // Outside edit and insert mode nothing happens and no error is raised, so the caller must put
  // the record into one of these modes first.
  if (Query.State() != dsEdit && Query.State() != dsInsert) return;
  TField& campo = Query.FieldByName(Campo);
  const std::string bytes = rtl::ReadFileBytes(Arquivo);
  std::vector<uint8_t> jpeg;
  // The extension decides, in capital or small letters. Everything else must begin with the bytes
  // FF D8 FF of a JPEG and is stored unchanged, so the field receives JPEG data either way.
  if (SameText(ExtractFileExt(Arquivo), ".BMP")) {
    jpeg = BitmapParaJpeg(bytes, Arquivo);
  } else {
    if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8 || static_cast<unsigned char>(bytes[2]) != 0xFF)
      throw Exception("O arquivo " + Arquivo + " não é uma imagem JPEG.");
    jpeg.assign(bytes.begin(), bytes.end());
  }
  campo.SetAsBytes(std::move(jpeg));
  campo.BlobType = ftTypedBinary;
}

// ---------------------------------------------------------------------------
// Typing into a grid moves to the first row whose selected column starts with
// the typed character.

void LocalizaNaGrid(TDBGrid* Grid, char16_t Tecla) {
  ui::CursorGuard cursor;
  try {
    TField* campo = Grid ? Grid->SelectedField() : nullptr;
    TDataSet* dados = Grid ? Grid->DataSet() : nullptr;
    if (campo && dados) {
      switch (campo->DataType()) {
        // Only text and number columns are searched; for others, such as dates, the key does
        // nothing.
        case ftString: case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency:
        case ftBCD: case ftAutoInc: {
          const std::string texto = rtl::EncodeUtf8(static_cast<char32_t>(Tecla));
          dados->Locate(campo->FieldName(), Variant(texto), loCaseInsensitive | loPartialKey);
          break;
        }
        default:
          break;
      }
    }
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (...) {
    // A search while typing never interrupts the user.
  }
}
