#pragma once
// The field map of the bank-slip web service: which column of a title query
// travels under which JSON key and as what kind of value, the rules that
// turn one row into one JSON object, and the small text helpers the client
// uses on JSON text. The lists are filled once, when the library loads.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/rtl/Classes.h"
#include "platform/rtl/StringList.h"

class TDataSet;

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON : public TObject {
 public:
  TDeDadosParaJSON(std::string nomeColunaDataSet, std::string nomeColunaAPI, TJSONTipoCampo tipo)
      : NomeColunaDataSet(std::move(nomeColunaDataSet)), NomeColunaAPI(std::move(nomeColunaAPI)), TipoDoCampoJSON(tipo) {}
  const char* ClassName() const override { return "TDeDadosParaJSON"; }
  void SetNomeColunaDataSet(std::string v) { NomeColunaDataSet = std::move(v); }
  void SetNomeColunaAPI(std::string v) { NomeColunaAPI = std::move(v); }
  void SetTipoDoCampoJSON(TJSONTipoCampo v) { TipoDoCampoJSON = v; }

  std::string NomeColunaDataSet;  // empty: the key always goes, empty
  std::string NomeColunaAPI;
  TJSONTipoCampo TipoDoCampoJSON;
};

// The five lists (item text: the column, or for the last three the key; each
// item's object its mapping, owned by the list). `ListaCamposTitulo` is the
// title list under the name other screens use: one list, two names.
extern TStringList* ListaCamposBoleto;
extern TStringList*& ListaCamposTitulo;
extern TStringList* ListaCamposImpressao;
extern TStringList* ListaCamposCedente;
extern TStringList* ListaCamposConta;
extern TStringList* ListaCamposConvenio;

// Made at library load and freed at unload; safe to call again.
void CriaListasCamposJSON();
void LiberaListasCamposJSON();

// One row of the data set as the object of a title request (the title list)
// or of a print request (the print list), keys in list order.
nlohmann::ordered_json LinhaParaJSON(TDataSet& dados, TStringList& lista);

class TFMXUtils {
 public:
  static std::string StringToHex(const std::string& texto);
  static std::string HexToString(const std::string& hex);
  static std::string ReplaceHexToString(const std::string& texto);
  static std::string ReplaceCommaText(const std::string& texto);
  static std::string RemoveAcento(const std::string& texto);
};
