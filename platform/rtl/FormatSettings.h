#pragma once
// Regional settings used by every number and date routine. The library's
// default (the global FormatSettings) is Brazilian: decimal ",", grouping ".",
// dates dd/mm/yyyy, times hh:nn:ss, "R$", Portuguese month and day names.
#include <array>
#include <string>

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ';';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string CurrencyString = "R$";
  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  int CurrencyFormat = 2;
  // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
  // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)"
  int NegCurrFormat = 9;
  int CurrencyDecimals = 2;
  // A two-digit year is placed in the century window ending this many years after now.
  int TwoDigitYearCenturyWindow = 50;
  // Index 0 is January / Sunday.
  std::array<std::string, 12> ShortMonthNames{"jan", "fev", "mar", "abr", "mai", "jun",
                                               "jul", "ago", "set", "out", "nov", "dez"};
  std::array<std::string, 12> LongMonthNames{"janeiro", "fevereiro", "março",    "abril",
                                              "maio",    "junho",     "julho",    "agosto",
                                              "setembro", "outubro",  "novembro", "dezembro"};
  std::array<std::string, 7> ShortDayNames{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  std::array<std::string, 7> LongDayNames{"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                          "quinta-feira", "sexta-feira",   "sábado"};

  // The library's default settings (what FormatSettings starts as).
  static TFormatSettings Default() { return TFormatSettings(); }
  static TFormatSettings Create() { return TFormatSettings(); }
};

// The library's settings, read by every routine without a settings argument.
extern TFormatSettings FormatSettings;
