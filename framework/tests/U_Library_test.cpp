/*
 * Exercises the library routines that work on texts, tax numbers, e-mail addresses, sealed
 * strings, outside libraries, folders, files and PDFs, by calling them and comparing results. Many
 * of these routines take their settings from environment variables, so a test first builds a guard
 * that sets or clears a variable and then calls the routine. Tests needing files create a private
 * folder, and two of the guards undo their work in their destructors. Declaration order therefore
 * matters: the folder comes first, so that variables naming it are restored before it is deleted.
 * The PDF tests write small documents by hand and read the merged result back through qpdf.
 */
#include "framework/U_Library.h"
#include "platform/rtl/Paths.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

// Must stand before the qpdf includes, because their headers read it. Level 4 selects the
// interface based on std::shared_ptr, without PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  // A null value removes the variable for the test, which is different from setting it to an empty
  // text.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, since the pointer from getenv may not outlive a
    // change to the variable. The flag tells a variable that was set to "" from one that was
    // absent.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Guards on the same variable may be nested: they are destroyed in reverse order, so the inner
  // one brings back the outer one's value and the outer one the original.
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// A private folder for the files of one test.
class TempDir {
 public:
  // mkdtemp writes the final name over the X's in place, so it needs a writable buffer. The folder
  // it creates is accessible to its owner only.
  TempDir() {
    std::string t = (fs::temp_directory_path() / "zelor-fw-XXXXXX").string();
    path_ = ::mkdtemp(t.data());
  }
  // The overload with an error code is used so that a failed removal does not throw out of the
  // destructor.
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Gives a string rather than a path, so that the result can be joined to command texts and
  // passed straight to the library.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The stream is a temporary, closed at the end of the statement, so the content can be read back
// as soon as this returns.
void WriteFile(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// ---------------------------------------------------------------------------
// Texts

TEST(Texts, Replace) {
  // The replacement contains the searched text; scanning the result again would never end.
  EXPECT_EQ(SubstituiTexto("a-b-c", "-", "--"), "a--b--c");
  // The first two letters become "a" and the search resumes at the third, which alone does not
  // match: "a" + "a".
  EXPECT_EQ(SubstituiTexto("aaa", "aa", "a"), "aa");  // what was inserted is not rescanned
  EXPECT_EQ(SubstituiTexto("Abc abc", "abc", "x"), "Abc x");
  // An empty search text matches nothing and leaves the input as it is.
  EXPECT_EQ(SubstituiTexto("abc", "", "x"), "abc");
}

TEST(Texts, JoinLines) {
  // Each line is trimmed and the lines are joined by one blank. The empty line in the middle still
  // counts, hence two blanks between the words.
  EXPECT_EQ(JuntaLinhas("um\r\n\r\n  dois  "), "um  dois");
  EXPECT_EQ(JuntaLinhas(" a \nb\rc\r\n"), "a b c");
  EXPECT_EQ(JuntaLinhas(""), "");
  EXPECT_EQ(JuntaLinhas("\r\n  um\r\ndois"), "um dois");  // trimmed at both ends
}

TEST(Texts, InvalidCharactersAndFileNames) {
  // The cedilla letters are dropped along with the punctuation, while the other accented letters
  // and the blank are kept.
  EXPECT_EQ(RemoveCaracteresInvalidos("Ação! a:b<c>d?Çé"), "Aão abcdé");
  // Here a forbidden character becomes a hyphen instead of vanishing, so the parts of the name
  // stay apart.
  EXPECT_EQ(NomeArquivoValido("12/2026:nota"), "12-2026-nota");
  EXPECT_EQ(NomeArquivoValido("a\"b*c<d>e?f\\g|h"), "a-b-c-d-e-f-g-h");
  // a stored name keeps only its last part; nothing usable gives ""
  const std::pair<const char*, const char*> guardados[] = {
      {"contrato.pdf", "contrato.pdf"}, {"..\\..\\x.pdf", "x.pdf"}, {"/etc/passwd", "passwd"},
      {" a:b.txt ", "a-b.txt"},        {"..", ""},                   {"pasta/.", ""},
      {"", ""},                        {"c:\\tmp\\", ""}};
  for (const auto& [guardado, nome] : guardados) EXPECT_EQ(NomeArquivoGuardado(guardado), nome) << guardado;
}

TEST(Texts, SplitsAfterRemovingLineBreaks) {
  using V = std::vector<std::string>;
  // Line breaks are deleted, not turned into separators, so "dois" and "tres" run together.
  EXPECT_EQ(SeparaTexto("um;dois\r\ntres", ";"), (V{"um", "doistres"}));
  // Two separators in a row yield an empty piece between them.
  EXPECT_EQ(SeparaTexto("a||b\rc\nd", "|"), (V{"a", "", "bcd"}));
  // The second argument is a set of single characters, not one separator of several letters.
  EXPECT_EQ(SeparaTexto("a,b;c", ",;"), (V{"a", "b", "c"}));
  // An empty text gives no pieces at all, not one empty piece.
  EXPECT_EQ(SeparaTexto("", ";"), V{});
}

// ---------------------------------------------------------------------------
// Tax numbers

TEST(TaxNumbers, FormatsAndReplacesArgument) {
  // The digits 1234 are filled with zeros on the left to 14 places, 00000000001234, and then
  // punctuated.
  std::string cnpj = "x1-2.3/4";
  EXPECT_EQ(FormataCNPJ(cnpj), "00.000.000/0012-34");
  EXPECT_EQ(cnpj, "00.000.000/0012-34");
  std::string cpf = "a1b2c3";
  EXPECT_EQ(FormataCPF(cpf), "000.000.001-23");
  EXPECT_EQ(cpf, "000.000.001-23");
  std::string ajusta = "12345678000195";
  AjustaCNPJ(ajusta);
  EXPECT_EQ(ajusta, "12.345.678/0001-95");
  // Read as a number: leading zeros first go, then digits beyond 14 (11) are dropped from the end.
  EXPECT_EQ(FormataCNPJ(std::string("0123456780001951")), "12.345.678/0001-95");
  // Thirteen digits, 1234567890912, are cut to the first eleven, 12345678909.
  EXPECT_EQ(FormataCPF(std::string("123.456.789-0912")), "123.456.789-09");
  // Zero is a number like any other: one digit is enough to avoid the conversion error, and the
  // result is padded with zeros.
  EXPECT_EQ(FormataCPF(std::string("000")), "000.000.000-00");
}

TEST(TaxNumbers, TextWithoutDigitsRaises) {
  std::string vazio = "ISENTO";
  EXPECT_THROW(FormataCNPJ(vazio), EConvertError);
  // The conversion fails before the argument is replaced, so the caller keeps the original text.
  EXPECT_EQ(vazio, "ISENTO");
  EXPECT_THROW(FormataCPF(std::string("")), EConvertError);
  EXPECT_THROW(AjustaCNPJ(vazio), EConvertError);
}

// ---------------------------------------------------------------------------
// E-mail

TEST(Email, Table) {
  struct Case {
    const char* address;
    bool valid;
  } cases[] = {
      {"", true},
      {"   ", true},
      {"ab@cd.ef", true},  // domain of 5 whose first dot has two after it
      {"ab@c.def", true},
      {"ab@cde.f", false},  // one character after the first dot
      {"ab@cd.e", false},
      {"ab@c.de", false},  // domain of 4
      {"ab@cdef", false},  // no dot
      {"@cd.ef", false},
      {"abcd.ef", false},
      {"a@b@cd.ef", false},
      {"a b@cd.ef", false},
      {"joão@cd.ef", false},
      {"first.last-1_x@mail.example.com", true},
      {" ab@cd.ef", false},  // the untrimmed text is checked
  };
  for (const Case& c : cases) EXPECT_EQ(ValidaEmail(c.address), c.valid) << '"' << c.address << '"';
  // An empty part passes here; an address with nothing before the @ is still refused, as the table
  // shows.
  EXPECT_TRUE(ParteEmailValida(""));
  EXPECT_FALSE(ParteEmailValida("a+b"));
}

// ---------------------------------------------------------------------------
// Machine name

std::string HostUpper() {
  // The zeroed buffer and the length less one keep the text terminated even when gethostname cuts
  // a long name.
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  // The expected name holds at most the first 15 bytes of the host name.
  std::string h(host, ::strnlen(host, 15));
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return h;
}

TEST(MachineName, ClientNameOrOwnName) {
  {
    ScopedEnv e("ClientName", "abcd");
    EXPECT_EQ(NomeMaquinaCliente(), "ABCD");
  }
  {
    ScopedEnv e("ClientName", "  est01  ");
    EXPECT_EQ(NomeMaquinaCliente(), "EST01");
  }
  // The variable is set in each of these cases, but its value is rejected and the host name is
  // used. "abc" has three characters, where "abcd" above is accepted with four.
  for (const char* own : {"abc", "Console", "MS Sans Serif", "", "   ", "est?01", "estÿ01"}) {
    ScopedEnv e("ClientName", own);
    EXPECT_EQ(NomeMaquinaCliente(), HostUpper()) << '"' << own << '"';
  }
  ScopedEnv none("ClientName", nullptr);
  EXPECT_EQ(NomeMaquinaCliente(), HostUpper());
}

// ---------------------------------------------------------------------------
// Scrambler: the key is a setting, never in the code.

const char kChave[] = "Kq7#vR2!xZ9@pL4$mN8%bT1^cY6&dW3*eU5(fS0)gH-jA+=";  // 47 characters of the test's own

TEST(Scrambler, RoundTrip) {
  ASSERT_EQ(std::string(kChave).size(), 47u);
  ScopedEnv key("ZELOR_SCRAMBLE_KEY", kChave);
  const std::string plain = "0341|12345-6|Ação ÿ~";
  const std::string a = CodificaTexto("E", plain, "");
  // One seed byte plus one byte for each of the 20 characters, two hexadecimal digits each: 42.
  // The accented letters count as one character, although they take two bytes in UTF-8.
  ASSERT_EQ(a.size(), 2 * (1 + 20));
  for (char c : a) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::islower(static_cast<unsigned char>(c)));
  EXPECT_EQ(CodificaTexto("D", a, ""), plain);
  // A prefix changes the key: both sides must use the same one.
  const std::string b = CodificaTexto("E", plain, "X");
  EXPECT_EQ(CodificaTexto("D", b, "X"), plain);
  EXPECT_NE(CodificaTexto("D", b, ""), plain);
}

// The seed is random, so sealed output cannot be compared with a constant; fixed sealed texts are
// opened instead. Each byte is undone against the sealed byte before it, not against the decoded
// letter: in "101A6B" the last byte is resolved with 0x1A.
TEST(Scrambler, KnownSeal) {
  ScopedEnv key("ZELOR_SCRAMBLE_KEY", kChave);
  // Seed 0x10; 'A' (65): ((16 + 65) mod 255) xor 'K' (75) = 81 xor 75 = 26 = 0x1A.
  EXPECT_EQ(CodificaTexto("D", "101A", ""), "A");
  // Code 0 after 'A': ((0x1A + 0) mod 255) xor 'q' (113) = 0x6B, which comes back
  // as 255. (Written out: the encoder's random seed can make the byte before
  // it 255, and then 0 comes back as 0.)
  EXPECT_EQ(CodificaTexto("D", "101A6B", ""), "Aÿ");
  // Above 255 they do not survive.
  EXPECT_NE(CodificaTexto("D", CodificaTexto("E", "€", ""), ""), "€");
}

TEST(Scrambler, ModesAndBadInput) {
  ScopedEnv key("ZELOR_SCRAMBLE_KEY", kChave);
  // The mode is case-sensitive, and an unknown mode gives an empty text instead of an error.
  EXPECT_EQ(CodificaTexto("e", "abc", ""), "");
  EXPECT_EQ(CodificaTexto("X", "abc", ""), "");
  EXPECT_EQ(CodificaTexto("D", "", ""), "");
  // The seed is readable but "ZZ" is not hexadecimal, which raises instead of giving a partial
  // text.
  EXPECT_THROW(CodificaTexto("D", "10ZZ", ""), EConvertError);
}

TEST(Scrambler, KeyMissingOrBadIsAClearError) {
  ScopedEnv key("ZELOR_SCRAMBLE_KEY", nullptr);
  // The key has two sources, the variable itself and a file named by another one. Both must be
  // cleared, or a setting on the host could supply a key.
  ScopedEnv file("ZELOR_SCRAMBLE_KEY_FILE", nullptr);
  try {
    CodificaTexto("E", "abc", "");
    FAIL() << "no key";
  } catch (const Exception& e) {
    // The message has to name the setting, so that whoever reads it knows what to configure.
    EXPECT_NE(e.Message().find("ZELOR_SCRAMBLE_KEY"), std::string::npos) << e.Message();
  }
  // A key that is present but too short is refused as well, not repeated or padded.
  ScopedEnv short_key("ZELOR_SCRAMBLE_KEY", "abc");
  EXPECT_THROW(CodificaTexto("E", "abc", ""), Exception);
}

TEST(Scrambler, KeyFileReadableOnlyByOwner) {
  ScopedEnv key("ZELOR_SCRAMBLE_KEY", nullptr);
  TempDir dir;
  const std::string path = dir / "chave";
  // The key is followed by a line break, as an editor would leave it.
  WriteFile(path, std::string(kChave) + "\n");
  ScopedEnv file("ZELOR_SCRAMBLE_KEY_FILE", path.c_str());
  ::chmod(path.c_str(), 0644);
  // With mode 0644 the group and others can read the file, so the key in it is refused.
  EXPECT_THROW(CodificaTexto("E", "abc", ""), Exception);
  ::chmod(path.c_str(), 0600);
  // The same file is accepted once only its owner can read it, and the line break after the key
  // does no harm.
  const std::string sealed = CodificaTexto("E", "abc", "");
  ScopedEnv direct("ZELOR_SCRAMBLE_KEY", kChave);
  EXPECT_EQ(CodificaTexto("D", sealed, ""), "abc");
}

// ---------------------------------------------------------------------------
// State registration through the outside library, loaded by its path only.

TEST(StateRegistration, ExemptNeedsNoLibrary) {
  // With no library configured, the answer 0, meaning valid, can only come from a check made
  // before any loading.
  ScopedEnv lib("ZELOR_STATE_REGISTRATION_LIBRARY", nullptr);
  EXPECT_EQ(ValidaInscricaoEstadual("ISENTO", "SP"), 0);
}

TEST(StateRegistration, AsksTheLibraryWithoutDots) {
  // Held open by the test so that its record of the last call survives.
  void* stub = ::dlopen(DLLINSCE32_PATH, RTLD_NOW);
  // Stops the test here on failure, since the lookups below need a real handle.
  ASSERT_NE(stub, nullptr);
  // dlsym returns an untyped pointer, so this signature must be kept equal to the function in the
  // stub; the compiler cannot check it.
  auto ultimo = reinterpret_cast<const char* (*)()>(::dlsym(stub, "UltimoNumero"));
  auto uf = reinterpret_cast<const char* (*)()>(::dlsym(stub, "UltimaUF"));
  ScopedEnv lib("ZELOR_STATE_REGISTRATION_LIBRARY", DLLINSCE32_PATH);
  // 11022033 + digit: 3*2+3*3+0*4+2*5+2*6+0*7+1*8+1*9 = 54, r 10 -> 1
  EXPECT_EQ(ValidaInscricaoEstadual("110.220.331", "SP"), 0);
  EXPECT_STREQ(ultimo(), "110220331");
  EXPECT_STREQ(uf(), "SP");
  // The same number with check digit 2, where the sum above requires 1.
  EXPECT_EQ(ValidaInscricaoEstadual("110.220.332", "SP"), 1);
  EXPECT_EQ(ValidaInscricaoEstadual("isento", "SP"), 1);  // only "ISENTO" exactly is exempt
  ::dlclose(stub);
}

TEST(StateRegistration, MissingLibraryRaises) {
  // Not configured, a bare name without a path, and a path that does not exist: all end in the
  // same message. The cast gives the list a single element type, which a plain nullptr beside
  // string literals would not.
  for (const char* setting : {static_cast<const char*>(nullptr), "DllInscE32.Dll", "/nonexistent/DllInscE32.so"}) {
    ScopedEnv lib("ZELOR_STATE_REGISTRATION_LIBRARY", setting);
    try {
      ValidaInscricaoEstadual("110220331", "SP");
      FAIL() << (setting ? setting : "(none)");
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "DllInscE32.Dll Checagem Inscrição Estadual não carregada");
    }
  }
}

// ---------------------------------------------------------------------------
// Libraries, elevation, folders

TEST(Libraries, Availability) {
  EXPECT_TRUE(DLLDisponivel("PDFSplitMerge.DLL"));  // built in
  EXPECT_TRUE(DLLDisponivel("pdfkit.dll"));
  EXPECT_TRUE(DLLDisponivel(DLLINSCE32_PATH));
  EXPECT_FALSE(DLLDisponivel("libc.so.6"));  // never searched for by name
  EXPECT_FALSE(DLLDisponivel("/nonexistent/lib.so"));
  EXPECT_FALSE(DLLDisponivel(""));
}

TEST(Libraries, NoPrivilegeElevation) {
  EXPECT_FALSE(ExecutaComoAdministrador("regsvr32", "/s x.dll"));
  EXPECT_EQ(CaminhoRegsvr32(), "");
  EXPECT_TRUE(TemPermissao("print", "F_Print_Form"));
}

TEST(Folders, TemporaryFolderIsPrivate) {
  TempDir base;
  ScopedEnv tmp("TMPDIR", base.path().c_str());
  const std::string dir = PastaTemporaria();
  ASSERT_EQ(dir.back(), '/');
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(dir.rfind(base.path().string(), 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second call finds the folder already there and returns it again, instead of creating
  // another.
  EXPECT_EQ(PastaTemporaria(), dir);
  // A folder others can read is refused, not used.
  ::chmod(dir.c_str(), 0755);
  EXPECT_THROW(PastaTemporaria(), Exception);
}

TEST(Folders, SpecialFolders) {
  ScopedEnv home("HOME", "/home/tester");
  // Without this variable the settings folder falls back to .config under HOME.
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(PastaEspecial(CSIDL_PERSONAL), "/home/tester");
  EXPECT_EQ(PastaEspecial(CSIDL_APPDATA), "/home/tester/.config");
  EXPECT_EQ(PastaDadosComuns(), PastaEspecial(CSIDL_COMMON_APPDATA));
  // An unknown folder number gives an empty text, not an error.
  EXPECT_EQ(PastaEspecial(0x7777), "");
  EXPECT_FALSE(PastaSistema().empty());
}

// ---------------------------------------------------------------------------
// Opening and printing: the configured program gets the path as one argument.

bool WaitForFile(const std::string& path) {
  // The configured program may still be running when the request returns, so its result is polled
  // for: 400 tries of 5 ms, about two seconds at most.
  for (int i = 0; i < 400; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(Files, OpenAndPrintPassThePathUninterpreted) {
  TempDir dir;
  fs::create_directory(dir.path() / "aberto");
  fs::create_directory(dir.path() / "impresso");
  // Blanks, quotes, a semicolon and a command substitution, all of which a shell would interpret.
  const std::string name = "nota $(touch x); 'a' b.pdf";
  const std::string file = dir / name;
  WriteFile(file, "%PDF-1.4");
  // With -t the target folder comes first, so the file's path can simply be added as the last
  // argument.
  const std::string abrir = "cp -t " + (dir / "aberto");
  const std::string imprimir = "cp -t " + (dir / "impresso");
  ScopedEnv open_cmd("ZELOR_OPEN_COMMAND", abrir.c_str());
  ScopedEnv print_cmd("ZELOR_PRINT_COMMAND", imprimir.c_str());
  EXPECT_TRUE(AbreArquivo(file));
  EXPECT_TRUE(WaitForFile((dir.path() / "aberto" / name).string()));
  EXPECT_TRUE(ImprimeArquivo(file));
  EXPECT_TRUE(WaitForFile((dir.path() / "impresso" / name).string()));
  // A shell would have run the touch inside the name and left this file in the working directory.
  EXPECT_FALSE(fs::exists("x"));
  EXPECT_FALSE(AbreArquivo(dir / "missing.pdf"));
  EXPECT_FALSE(ImprimeArquivo(dir.path().string()));  // a folder is not a file
}

TEST(Files, WithoutAViewerTheRequestAnswersFalse) {
  TempDir dir;
  const std::string file = dir / "a.pdf";
  WriteFile(file, "%PDF-1.4");
  ScopedEnv open_cmd("ZELOR_OPEN_COMMAND", "no-such-viewer-zelor --flag");
  ScopedEnv print_cmd("ZELOR_PRINT_COMMAND", "no-such-printer-zelor");
  EXPECT_FALSE(AbreArquivo(file));
  EXPECT_FALSE(ImprimeArquivo(file));
}

// A host without screen or printer: opened and printed files are copied into
// its folder, never over one already there.
TEST(Files, WithAFolderForFilesCopiesArriveThereUnderFreeNames) {
  TempDir dir;
  const std::string file = dir / "boleto.pdf";
  WriteFile(file, "%PDF-1.4");
  // The test does not create this folder; the first copy has to.
  const std::string saida = dir / "saida";
  ScopedEnv pasta("ZELOR_FILES_OUT", saida.c_str());
  ScopedEnv open_cmd("ZELOR_OPEN_COMMAND", "no-such-viewer-zelor");
  ASSERT_TRUE(AbreArquivo(file));
  ASSERT_TRUE(ImprimeArquivo(file));
  ASSERT_TRUE(AbreArquivo(file));
  // Opening and printing share one series of names: the second and third copies get -2 and -3
  // before the extension.
  for (const char* nome : {"boleto.pdf", "boleto-2.pdf", "boleto-3.pdf"}) {
    SCOPED_TRACE(nome);
    EXPECT_EQ(rtl::ReadFileBytes((fs::path(saida) / nome).string()), "%PDF-1.4");
  }
  EXPECT_FALSE(AbreArquivo(dir / "missing.pdf"));
}

// ---------------------------------------------------------------------------
// PDF merging

// A one-page PDF whose page width tells it apart.
std::string OnePagePdf(int width) {
  // Position i in the list becomes object i + 1, so the references "2 0 R" and "3 0 R" depend on
  // this order.
  std::vector<std::string> objs = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " 100] >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objs.size(); ++i) {
    // The offset is taken before the object is appended, because the cross-reference table needs
    // the byte where it begins.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The table has one entry more than there are objects: entry 0 is the head of the free list.
  pdf += "xref\n0 " + std::to_string(objs.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // Each entry must be exactly 20 bytes, including the blank before the line break, since
    // readers compute an entry's place from its number.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objs.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::vector<int> PageWidths(const std::string& path) {
  QPDF pdf;
  pdf.processFile(path.c_str());
  std::vector<int> widths;
  // The third number of the box is its right edge; with the left edge at 0 it equals the width
  // given to the page builder.
  for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages())
    widths.push_back(page.getObjectHandle().getKey("/MediaBox").getArrayItem(2).getIntValueAsInt());
  return widths;
}

TEST(Pdf, MergesInListOrderIntoTemporaryFolder) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", dir.path().c_str());
  const std::string a = dir / "a.pdf", b = dir / "b.pdf", c = dir / "c.pdf";
  WriteFile(a, OnePagePdf(300));
  WriteFile(b, OnePagePdf(100));
  WriteFile(c, OnePagePdf(200));
  // The list order differs from the order of both names and creation, which would give 300, 100,
  // 200.
  const std::string merged = JuntaPDFs({b, c, a}, "Merge.pdf");
  EXPECT_EQ(merged, PastaTemporaria() + "Merge.pdf");
  EXPECT_EQ(PageWidths(merged), (std::vector<int>{100, 200, 300}));
  // Again from a string list, over the earlier result.
  TStringList lista;
  lista.Add(a);
  lista.Add(b);
  // Two pages, not five: the earlier result under this name is replaced, not extended.
  EXPECT_EQ(PageWidths(JuntaPDFs(lista, "Merge.pdf")), (std::vector<int>{300, 100}));
}

TEST(Pdf, FailureRaisesAndWritesNothing) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", dir.path().c_str());
  const std::string a = dir / "a.pdf", bad = dir / "bad.pdf";
  WriteFile(a, OnePagePdf(300));
  WriteFile(bad, "not a pdf at all");
  EXPECT_THROW(JuntaPDFs({a, dir / "missing.pdf"}, "Merge.pdf"), Exception);
  // A good file comes first, so the failure appears only after there is something to merge.
  EXPECT_THROW(JuntaPDFs({a, bad}, "Merge.pdf"), Exception);
  EXPECT_THROW(JuntaPDFs(std::vector<std::string>{}, "Merge.pdf"), Exception);
  EXPECT_FALSE(fs::exists(PastaTemporaria() + "Merge.pdf"));
  // Neither the result nor a partly written file under the .part name may remain after a failure.
  EXPECT_FALSE(fs::exists(PastaTemporaria() + "Merge.pdf.part"));
}

}  // namespace
