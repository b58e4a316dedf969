// The routines that switch controls, rewrite query texts and show messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <jpeglib.h>

#include "framework/U_Library.h"
#include "platform/db/DB.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Editors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/testing/Testing.h"

namespace {

// A class of the system's own derived from the text edit: not "exactly" one.
class TEditProprio : public TEdit {
 public:
  using TEdit::TEdit;
  UI_CLASS(TEditProprio)
};

template <class T>
T* Put(TWinControl* parent) {
  T* c = new T(parent);
  c->SetParent(parent);
  return c;
}

struct Tela {
  TPanel raiz{nullptr};
  TEdit* edit = Put<TEdit>(&raiz);
  TMemo* memo = Put<TMemo>(&raiz);
  TMaskEdit* mascara = Put<TMaskEdit>(&raiz);
  TEditProprio* derivado = Put<TEditProprio>(&raiz);
  TButton* botao = Put<TButton>(&raiz);
  TComboBox* combo = Put<TComboBox>(&raiz);
  // A container with one control is one control to HabilitaEdicaoControles.
  TPanel* um = Put<TPanel>(&raiz);
  TEdit* edit_de_um = Put<TEdit>(um);
  TPanel* dois = Put<TPanel>(&raiz);
  TEdit* edit_de_dois = Put<TEdit>(dois);
  TCheckBox* check_de_dois = Put<TCheckBox>(dois);
};

TEST(Controls, HabilitaControlesSwitchesByKind) {
  Tela t;
  HabilitaControles(&t.raiz, false);
  // Text edits turn read-only and stay enabled; other edits are disabled.
  EXPECT_TRUE(t.edit->ReadOnly());
  EXPECT_TRUE(t.edit->Enabled());
  EXPECT_TRUE(t.derivado->ReadOnly());  // "is": derived classes too
  EXPECT_FALSE(t.memo->Enabled());
  EXPECT_FALSE(t.memo->ReadOnly());
  EXPECT_FALSE(t.mascara->Enabled());
  EXPECT_FALSE(t.botao->Enabled());
  EXPECT_TRUE(t.combo->Enabled());  // not among the switched kinds
  // Containers holding any control are walked.
  EXPECT_TRUE(t.edit_de_um->ReadOnly());
  EXPECT_TRUE(t.edit_de_dois->ReadOnly());
  EXPECT_FALSE(t.check_de_dois->Enabled());
  EXPECT_TRUE(t.um->Enabled());

  HabilitaControles(&t.raiz, true);
  EXPECT_FALSE(t.edit->ReadOnly());
  EXPECT_TRUE(t.memo->Enabled());
  EXPECT_TRUE(t.botao->Enabled());
  EXPECT_TRUE(t.check_de_dois->Enabled());
}

TEST(Controls, HabilitaEdicaoControlesModes) {
  Tela t;
  HabilitaEdicaoControles(&t.raiz, 0);
  EXPECT_TRUE(t.edit->ReadOnly());
  EXPECT_FALSE(t.edit->TabStop());
  EXPECT_EQ(t.edit->Color(), clMenu);
  EXPECT_TRUE(t.edit->Enabled());  // mode 0 leaves Enabled alone
  // A memo stays reachable by the tab key.
  EXPECT_TRUE(t.memo->ReadOnly());
  EXPECT_TRUE(t.memo->TabStop());
  // Only exact classes are switched: a masked edit or a derived edit is left alone.
  EXPECT_FALSE(t.mascara->ReadOnly());
  EXPECT_FALSE(t.derivado->ReadOnly());
  EXPECT_FALSE(t.botao->Enabled());
  // The one-control panel is not walked; the two-control panel is.
  EXPECT_FALSE(t.edit_de_um->ReadOnly());
  EXPECT_TRUE(t.edit_de_dois->ReadOnly());
  EXPECT_FALSE(t.check_de_dois->Enabled());

  HabilitaEdicaoControles(&t.raiz, 1);
  EXPECT_FALSE(t.edit->ReadOnly());
  EXPECT_TRUE(t.edit->TabStop());
  EXPECT_EQ(t.edit->Color(), clWhite);
  EXPECT_TRUE(t.botao->Enabled());
  EXPECT_TRUE(t.check_de_dois->Enabled());

  // Any mode but 0 allows editing; only 1 enables buttons.
  HabilitaEdicaoControles(&t.raiz, 2);
  EXPECT_FALSE(t.edit->ReadOnly());
  EXPECT_FALSE(t.botao->Enabled());
}

TEST(Controls, HabilitaEdicaoControleSingle) {
  Tela t;
  t.edit->SetEnabled(false);
  HabilitaEdicao(t.edit, 1);
  EXPECT_TRUE(t.edit->Enabled());
  EXPECT_TRUE(t.edit->TabStop());
  HabilitaEdicaoControle(t.derivado, 0);
  EXPECT_FALSE(t.derivado->ReadOnly());
  HabilitaEdicaoControle(t.memo, 0);
  EXPECT_TRUE(t.memo->TabStop());
  HabilitaEdicaoControle(nullptr, 0);
}

// The data-aware controls and the grid pack's editors.
struct TelaDados {
  TPanel raiz{nullptr};
  TDBEdit* dbedit = Put<TDBEdit>(&raiz);
  TDBMemo* dbmemo = Put<TDBMemo>(&raiz);
  TDBDateEdit* dbdata = Put<TDBDateEdit>(&raiz);
  TDBComboBox* dbcombo = Put<TDBComboBox>(&raiz);
  TDBLookupComboBox* lookup = Put<TDBLookupComboBox>(&raiz);
  TDBCheckBox* dbcheck = Put<TDBCheckBox>(&raiz);
  TcxDateEdit* cxdata = Put<TcxDateEdit>(&raiz);
  TcxDBDateEdit* cxdbdata = Put<TcxDBDateEdit>(&raiz);
  TcxDBCalcEdit* cxcalc = Put<TcxDBCalcEdit>(&raiz);
  TcxDBMemo* cxmemo = Put<TcxDBMemo>(&raiz);
  TcxRadioGroup* cxradio = Put<TcxRadioGroup>(&raiz);
  TcxDBRadioGroup* cxdbradio = Put<TcxDBRadioGroup>(&raiz);
  TcxDBCheckBox* cxcheck = Put<TcxDBCheckBox>(&raiz);
};

TEST(Controls, DataAwareHabilitaControles) {
  TelaDados t;
  HabilitaControles(&t.raiz, false);
  EXPECT_TRUE(t.dbedit->ReadOnly());
  EXPECT_TRUE(t.dbedit->Enabled());
  EXPECT_FALSE(t.dbmemo->Enabled());  // another edit control
  EXPECT_FALSE(t.dbdata->Enabled());
  EXPECT_FALSE(t.lookup->Enabled());
  EXPECT_FALSE(t.dbcheck->Enabled());
  EXPECT_FALSE(t.cxdata->Enabled());
  EXPECT_FALSE(t.cxdbdata->Enabled());
  EXPECT_FALSE(t.cxradio->Enabled());
  EXPECT_FALSE(t.cxdbradio->Enabled());
  EXPECT_FALSE(t.cxcheck->Enabled());
  // Not among the switched kinds.
  EXPECT_TRUE(t.dbcombo->Enabled());
  EXPECT_TRUE(t.cxcalc->Enabled());
  EXPECT_TRUE(t.cxmemo->Enabled());
}

TEST(Controls, DataAwareHabilitaEdicaoControles) {
  TelaDados t;
  t.cxmemo->SetTabStop(true);
  HabilitaEdicaoControles(&t.raiz, 0);
  EXPECT_TRUE(t.dbedit->ReadOnly());
  EXPECT_TRUE(t.dbmemo->ReadOnly());
  EXPECT_TRUE(t.dbmemo->TabStop());
  EXPECT_TRUE(t.dbdata->ReadOnly());
  EXPECT_TRUE(t.dbcombo->ReadOnly());
  EXPECT_TRUE(t.lookup->ReadOnly());
  EXPECT_FALSE(t.lookup->TabStop());
  EXPECT_FALSE(t.dbcheck->Enabled());
  EXPECT_TRUE(t.cxdata->ReadOnly());
  EXPECT_EQ(t.cxdata->Style().Color, clMenu);
  EXPECT_TRUE(t.cxdbdata->ReadOnly());
  EXPECT_TRUE(t.cxcalc->ReadOnly());
  EXPECT_FALSE(t.cxradio->Enabled());
  EXPECT_TRUE(t.cxdbradio->ReadOnly());  // read-only, not disabled
  EXPECT_TRUE(t.cxdbradio->Enabled());
  // The grid pack's memo is not an edit control of rule 2 nor in rule 5.
  EXPECT_FALSE(t.cxmemo->ReadOnly());

  HabilitaEdicaoControles(&t.raiz, 1);
  EXPECT_FALSE(t.dbedit->ReadOnly());
  EXPECT_FALSE(t.cxdata->ReadOnly());
  EXPECT_EQ(t.cxdata->Style().Color, clWhite);
  EXPECT_FALSE(t.cxdbradio->ReadOnly());
  EXPECT_TRUE(t.cxradio->Enabled());
}

TEST(Controls, CxMemoKeepsTabStopAndEnabled) {
  TelaDados t;
  t.cxmemo->SetTabStop(true);
  t.cxmemo->SetEnabled(false);
  HabilitaEdicaoControle(t.cxmemo, 0);
  EXPECT_TRUE(t.cxmemo->ReadOnly());
  EXPECT_TRUE(t.cxmemo->TabStop());
  EXPECT_EQ(t.cxmemo->Style().Color, clMenu);
  HabilitaEdicaoControle(t.cxmemo, 1);
  EXPECT_FALSE(t.cxmemo->ReadOnly());
  EXPECT_FALSE(t.cxmemo->Enabled());  // its enabled state is not touched
  EXPECT_TRUE(t.cxmemo->TabStop());
}

// ---------------------------------------------------------------------------
// Typing into a grid

class GridSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_.FieldDefs().Add("CODIGO", ftInteger);
    dados_.FieldDefs().Add("NOME", ftString, 40);
    dados_.FieldDefs().Add("CADASTRO", ftDateTime);
    dados_.SetRows({{Variant(17), Variant("banco"), Variant(45000.0)},
                    {Variant(23), Variant("Caixa"), Variant(45001.0)},
                    {Variant(31), Variant("credito"), Variant(45002.0)}});
    dados_.Open();
    fonte_.SetDataSet(&dados_);
    grade_.SetDataSource(&fonte_);
  }
  TClientDataSet dados_;
  TDataSource fonte_;
  TDBGrid grade_{nullptr};
};

TEST_F(GridSearch, MovesToFirstRowStartingWithTheKey) {
  grade_.SetSelectedIndex(1);
  LocalizaNaGrid(&grade_, u'c');
  EXPECT_EQ(dados_.FieldByName("NOME").AsString(), "Caixa");  // case ignored
  LocalizaNaGrid(&grade_, u'x');                               // no row: stays
  EXPECT_EQ(dados_.FieldByName("NOME").AsString(), "Caixa");
  grade_.SetSelectedIndex(0);
  LocalizaNaGrid(&grade_, u'3');
  EXPECT_EQ(dados_.FieldByName("CODIGO").AsInteger(), 31);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(GridSearch, OtherColumnsAndErrorsAreIgnored) {
  dados_.First();
  grade_.SetSelectedIndex(2);  // a date column is not searched
  LocalizaNaGrid(&grade_, u'4');
  EXPECT_EQ(dados_.FieldByName("CODIGO").AsInteger(), 17);
  dados_.Close();  // a closed data set: no field, nothing happens
  LocalizaNaGrid(&grade_, u'c');
  LocalizaNaGrid(nullptr, u'c');
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

// ---------------------------------------------------------------------------
// Query texts

TEST(QueryText, SubstituiTextoSQLLineByLine) {
  TQuery q;
  q.SQL().Add("SELECT * FROM T");
  q.SQL().Add(" WHERE 1 = 1 --#CRITERIO_EXTRA#");
  q.SQL().Add(" --#CRITERIO_EXTRA#");
  SubstituiTextoSQL(q, "--#CRITERIO_EXTRA#", "AND A = :A");
  ASSERT_EQ(q.SQL().Count(), 3);
  EXPECT_EQ(q.SQL()[1], " WHERE 1 = 1 AND A = :A");
  EXPECT_EQ(q.SQL()[2], " AND A = :A");
}

const char* const kInativo[] = {
    "SELECT * FROM T",
    " WHERE 1 = 1",
    "/*EMPRESA(R) AND CODIGO_EMPRESA = ::EMPRESA EMPRESA(R)*/",
    "/*DATA(I)*/ AND DATA >= :DATA /*DATA(F)*/",
    "/*EMPRESA(R) OR FILIAL = ::EMPRESA EMPRESA(R)*/",
};

TEST(QueryText, AlternaTrechoSQLBothWays) {
  TQuery q;
  for (const char* l : kInativo) q.SQL().Add(l);
  const std::string original = q.SQL().Text();

  AlternaTrechoSQL(q, {"EMPRESA"}, true);
  ASSERT_EQ(q.SQL().Count(), 5);
  EXPECT_EQ(q.SQL()[2], "/*EMPRESA(I)*/ AND CODIGO_EMPRESA = :EMPRESA /*EMPRESA(F)*/");
  EXPECT_EQ(q.SQL()[3], kInativo[3]);
  EXPECT_EQ(q.SQL()[4], "/*EMPRESA(I)*/ OR FILIAL = :EMPRESA /*EMPRESA(F)*/");

  // The activated condition's parameter is a parameter of the query now.
  q.ParamByName("EMPRESA").SetAsInteger(3);
  EXPECT_EQ(q.ParamCount(), 2);

  AlternaTrechoSQL(q, {"EMPRESA"}, false);
  EXPECT_EQ(q.SQL().Text(), original);
  EXPECT_EQ(q.ParamCount(), 1);  // only DATA: the doubled colons are no parameters

  // Several names, in order; a name without markers changes nothing.
  AlternaTrechoSQL(q, {"NADA", "DATA"}, false);
  EXPECT_EQ(q.SQL()[3], "/*DATA(R) AND DATA >= ::DATA DATA(R)*/");
  AlternaTrechoSQL(q, {"DATA", "EMPRESA"}, true);
  EXPECT_EQ(q.SQL()[3], "/*DATA(I)*/ AND DATA >= :DATA /*DATA(F)*/");
  EXPECT_EQ(q.SQL()[2], "/*EMPRESA(I)*/ AND CODIGO_EMPRESA = :EMPRESA /*EMPRESA(F)*/");
}

TEST(QueryText, AlternaTrechoSQLClosingBeforeOpening) {
  TQuery q;
  q.SQL().Add("SELECT 1 FROM DUAL EMPRESA(R)*/");
  q.SQL().Add("/*EMPRESA(R) WHERE X = ::EMPRESA");
  const std::string original = q.SQL().Text();
  AlternaTrechoSQL(q, {"EMPRESA"}, true);  // no complete fragment: nothing changes, and it ends
  EXPECT_EQ(q.SQL().Text(), original);
}

// ---------------------------------------------------------------------------
// COM registration

TEST(Registration, ReportsWhatHappened) {
  ui::testing::Session s;
  // No registration entry: nothing to do, and the message says so as the system always has.
  s.ExpectMessage(mtInformation, std::string("DLL ") + DLLINSCE32_PATH + " registrada com sucesso!", Buttons({mbOK}));
  RegistraDLL(DLLINSCE32_PATH, true, true);
  // A library with a registration entry needs the registration program run as
  // administrator, which cannot happen here: an error, whatever the message flag.
  const std::string falha = std::string("Atenção não foi possível registrar a DLL ") + REGISTRAVEL_PATH +
                            "\rO registro exige direitos de administrador, que não estão disponíveis aqui.";
  s.ExpectMessage(mtError, falha, Buttons({mbOK}));
  RegistraDLL(REGISTRAVEL_PATH, true, false);
  s.ExpectMessage(mtError, falha, Buttons({mbOK}));
  RegistraDLL(REGISTRAVEL_PATH, false, true);
  // A library that cannot be loaded stops silently.
  RegistraDLL("/nonexistent/PDFSplitMerge.DLL", true, true);
  RegistraDLL("PDFSplitMerge.DLL", true, true);
  InstalaPDFSplitMerge(true);
  s.Verify();
}

TEST(Variants, Iif) {
  EXPECT_EQ(Iif(true, 1, 2).AsInteger(), 1);
  EXPECT_EQ(Iif(Variant(0), "a", "b").AsString(), "b");
}

// ---------------------------------------------------------------------------
// Pictures into large-object fields

// A 32 x 32 bitmap of 24 bits, stored bottom-up as bitmaps are: the top half
// red, the bottom half blue.
std::string Bitmap24() {
  const int w = 32, h = 32, row = w * 3;
  std::string b = "BM";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto u16 = [&](uint16_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
  u32(54 + row * h); u32(0); u32(54);
  u32(40); u32(w); u32(h); u16(1); u16(24); u32(0); u32(row * h); u32(2835); u32(2835); u32(0); u32(0);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) b += y < h / 2 ? std::string("\x00\x00\xFF", 3) : std::string("\xFF\x00\x00", 3);
  return b;
}

struct Decoded {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Decoded DecodeJpeg(const std::vector<uint8_t>& data) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data.data(), data.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  Decoded d{cinfo.output_width, cinfo.output_height, {}};
  d.rgb.resize(static_cast<size_t>(d.width) * d.height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = d.rgb.data() + static_cast<size_t>(cinfo.output_scanline) * d.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return d;
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("zelor-fw-img-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    data_.FieldDefs().Add("ID", ftInteger);
    data_.FieldDefs().Add("FOTO", ftBlob);
    data_.CreateDataSet();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
  TClientDataSet data_;
};

TEST_F(Pictures, BitmapIsStoredAsJpeg) {
  const std::string bmp = Write("foto.Bmp", Bitmap24());
  data_.Append();
  CarregaImagemBlob(data_, "FOTO", bmp);
  TField& foto = data_.FieldByName("FOTO");
  EXPECT_EQ(foto.BlobType, ftTypedBinary);
  const std::vector<uint8_t> jpeg = foto.AsBytes();
  ASSERT_GE(jpeg.size(), 3u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  const Decoded d = DecodeJpeg(jpeg);
  ASSERT_EQ(d.width, 32u);
  ASSERT_EQ(d.height, 32u);
  // Top red, bottom blue (JPEG is lossy: compare roughly).
  const unsigned char* top = &d.rgb[0];
  const unsigned char* bottom = &d.rgb[31 * 32 * 3];
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[2], 60);
  EXPECT_LT(bottom[0], 60);
  EXPECT_GT(bottom[2], 200);
}

TEST_F(Pictures, JpegKeptAndOnlyWhileEditing) {
  const std::string bytes = std::string("\xFF\xD8\xFF\xE0", 4) + "rest of a jpeg";
  const std::string jpg = Write("foto.jpg", bytes);
  CarregaImagemBlob(data_, "FOTO", jpg);  // browsing: nothing happens
  data_.Append();
  data_.FieldByName("ID").SetAsInteger(1);
  data_.Post();
  EXPECT_TRUE(data_.FieldByName("FOTO").AsBytes().empty());
  data_.Edit();
  CarregaImagemBlob(data_, "FOTO", jpg);
  const std::vector<uint8_t> stored = data_.FieldByName("FOTO").AsBytes();
  EXPECT_EQ(std::string(stored.begin(), stored.end()), bytes);
  EXPECT_THROW(CarregaImagemBlob(data_, "FOTO", Write("texto.jpg", "not a picture")), Exception);
  EXPECT_THROW(CarregaImagemBlob(data_, "FOTO", Write("ruim.bmp", "BM broken")), Exception);
  EXPECT_THROW(CarregaImagemBlob(data_, "FOTO", (dir_ / "missing.jpg").string()), Exception);
}

}  // namespace
